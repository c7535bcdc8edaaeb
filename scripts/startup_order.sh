#!/usr/bin/env bash
# Lists the program's own functions that a start runs, from the spawn through the start-up window
# to the main window, into cmake/startup_order.txt: the link places them side by side at the front
# of the executable (src/CMakeLists.txt), so the start maps a few hundred kilobytes of its code
# instead of nearly all of it. Run it again after a change to what the start does, then rebuild:
#
#     bash scripts/startup_order.sh [build folder, default build]
#
# The program runs under callgrind (valgrind) on a private X server (Xvfb), with a private sound
# server when PulseAudio is installed, on the build's program folder; the start-up window closes
# by itself, and the run ends once the main window has been up for a while (40 s in all).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
EXE="$BUILD/program/quorvel"
OUT="$ROOT/cmake/startup_order.txt"
for tool in valgrind Xvfb python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (packages valgrind, xvfb, python3)"; exit 1; }
done
[ -x "$EXE" ] || { echo "no $EXE: build first"; exit 1; }

if command -v pulseaudio >/dev/null; then
  source "$ROOT/tests/media/pulse_server.sh"
  pulse_start >/dev/null || echo "(no sound server: the start runs without one)"
fi
# Set after pulse_start, whose own exit trap this one calls.
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
  if declare -F pulse_cleanup >/dev/null; then pulse_cleanup; fi
}
trap cleanup EXIT

# The X server takes a free display (or QV_DISPLAY=:N, on machines shared with other X servers)
# and writes its number once it is ready.
mkfifo "$work/display"
exec 3<>"$work/display"
Xvfb ${QV_DISPLAY:-} -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 20 display <&3 || { echo "Xvfb did not start"; exit 1; }
exec 3<&-

# Under callgrind the start takes some seconds; the start-up window closes after four of them.
DISPLAY=":$display" QT_QPA_PLATFORM=xcb QUORVEL_HOME="$BUILD/program" QUORVEL_QUIT_AFTER_MS=40000 \
  valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/cg.out" "$EXE" >"$work/log" 2>&1 ||
  { tail -20 "$work/log"; exit 1; }

python3 - "$work/cg.out" "$EXE" "$OUT" <<'PY'
import re, sys
profile, exe, out = sys.argv[1:]
objects, functions, ran = {}, {}, set()
current_object = current_function = None
for line in open(profile, errors="replace"):
    m = re.match(r"(c?ob|c?fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
    if m:
        kind, number, name = m.groups()
        table = objects if kind.endswith("ob") else functions
        if name:
            table[number] = name
        if kind == "ob":
            current_object = objects.get(number)
        elif kind == "fn":
            current_function = functions.get(number)
        continue
    # A cost line belongs to the current function of the current object.
    if line[:1].isdigit() or line[:1] in "+-*":
        if current_object == exe and current_function and not current_function.startswith("0x"):
            ran.add(current_function)
names = sorted(ran)
if not any(n.startswith("_ZN2qv9TMainFormC") for n in names):
    sys.exit("the main window never came up: nothing written")
with open(out, "w") as f:
    f.write("".join(n + "\n" for n in names))
print(f"{len(names)} functions written to {out}")
PY
