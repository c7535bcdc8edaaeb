#!/usr/bin/env bash
# Installs the build into a temporary prefix with `cmake --install` (nothing is built) and starts
# the installed program the way a learner does: a read-only program folder, a fresh home, no
# QUORVEL_HOME. The learner's files must appear in the per-user data folder and nothing under the
# prefix may change; a second start must end at once and leave the first one running; the menu
# entry and the software-centre description must validate.
#   installed_run.sh <build folder>
set -euo pipefail
BUILD="$1"
APP=com.quorvel.quorvel

fail() { echo "FAIL: $*" >&2; exit 1; }

work="$(mktemp -d)"
cleanup() {
  [ -n "${first:-}" ] && kill "$first" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
prefix="$work/prefix"

cmake --install "$BUILD" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install"; }
for f in bin/quorvel lib/quorvel/quorvel_speech.so lib/quorvel/quorvel_charts.so lib/quorvel/quorvel_network.so lib/quorvel/quorvel_workbook.so lib/quorvel/quorvel_audio.so lib/quorvel/quorvel_codecs.so share/quorvel/data/m_Data.dat share/quorvel/data/u_Data.dat share/quorvel/data/TempDB.dat \
         share/quorvel/Help/Main.htm share/quorvel/MuteData/1.MP3 share/quorvel/ok.wav \
         share/quorvel/fonts/QuorvelSerifCJK-Regular.otf share/quorvel/fonts/QuorvelSansCJK-Bold.otf \
         share/applications/$APP.desktop share/metainfo/$APP.metainfo.xml \
         share/icons/hicolor/scalable/apps/$APP.svg share/icons/hicolor/48x48/apps/$APP.png \
         share/icons/hicolor/256x256/apps/$APP.png; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
for f in share/quorvel/Config.ini share/quorvel/Temp share/quorvel/data/.build-stamp share/quorvel/quorvel \
         share/quorvel/quorvel_speech.so share/quorvel/quorvel_charts.so share/quorvel/quorvel_network.so share/quorvel/quorvel_workbook.so share/quorvel/quorvel_audio.so share/quorvel/quorvel_codecs.so; do
  [ ! -e "$prefix/$f" ] || fail "$f must not be installed"
done
desktop-file-validate "$prefix/share/applications/$APP.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$APP.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log" >&2; fail "appstreamcli validate"; }

# The program folder as a package leaves it: nobody may write there. Root may write anywhere, so
# as root the program runs as "nobody".
chmod -R a-w "$prefix"
snapshot() { (cd "$prefix" && find . -printf '%p %y %s %T@ %m\n' | sort); }
snapshot >"$work/before"
home="$work/home"
mkdir -p "$home" "$work/tmp"
as_learner=()
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chown -R 65534:65534 "$home" "$work/tmp"
  as_learner=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
program=(env -u QUORVEL_HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_RUNTIME_DIR -u DISPLAY
         HOME="$home" TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen
         "${as_learner[@]}" "$prefix/bin/quorvel")

# The start-up window shows for four seconds; the main window then writes the settings file.
QUORVEL_QUIT_AFTER_MS=6500 "${program[@]}" >"$work/first.log" 2>&1 &
first=$!
sleep 2
kill -0 "$first" 2>/dev/null || { cat "$work/first.log" >&2; fail "the first start ended early"; }
start=$SECONDS
QUORVEL_QUIT_AFTER_MS=20000 timeout 15 "${program[@]}" >"$work/second.log" 2>&1 || { cat "$work/second.log" >&2; fail "the second start failed"; }
((SECONDS - start < 10)) || fail "the second start did not end at once"
grep -q "already runs" "$work/second.log" || { cat "$work/second.log" >&2; fail "the second start opened the library"; }
kill -0 "$first" 2>/dev/null || fail "the second start ended the first"
status=0
wait "$first" || status=$?
first=""
[ "$status" -eq 0 ] || { cat "$work/first.log" >&2; fail "the installed program ended with status $status"; }

user="$home/.local/share/Velmora/Quorvel"
for f in Config.ini data/u_Data.dat data/TempDB.dat; do
  [ -s "$user/$f" ] || { ls -laR "$home" >&2; fail "$f is not in the per-user folder"; }
done
for d in Temp Backup; do [ -d "$user/$d" ] || fail "$d is not in the per-user folder"; done
cmp -s "$user/data/u_Data.dat" "$prefix/share/quorvel/data/u_Data.dat" || fail "u_Data.dat is not the shipped empty library"
grep -qi "FirstRun *= *\(0\|false\)" "$user/Config.ini" || { cat "$user/Config.ini" >&2; fail "the settings were not written there"; }
snapshot >"$work/after"
diff "$work/before" "$work/after" >&2 || fail "something under the prefix changed"
echo "installed program: learner's files in $user, prefix unchanged"
