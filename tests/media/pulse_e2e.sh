#!/usr/bin/env bash
# End-to-end sound check with no stand-ins. Starts a private PulseAudio server with a null sink
# (and its monitor remapped as an ordinary input), plays a clip through Qt Multimedia with the
# program's player while its recorder records that input, captures the sink's monitor with parec,
# and checks that the clip really sounded for its length. Stops the server and removes its files
# whatever happens. Usage: pulse_e2e.sh <path of pulse_probe>
set -u

probe=${1:?usage: pulse_e2e.sh <pulse_probe>}
clip_ms=1200
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "missing $tool (package pulseaudio / pulseaudio-utils)"; exit 1; }
done

work=$(mktemp -d)
pa_pid=""
rec_pid=""
cleanup() {
  [ -n "$rec_pid" ] && kill "$rec_pid" 2>/dev/null
  if [ -n "$pa_pid" ]; then
    kill "$pa_pid" 2>/dev/null
    wait "$pa_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Everything the server and its clients use lives in the scratch folder: no session bus, no
# user's own server, also when run as root.
export HOME="$work" XDG_RUNTIME_DIR="$work/xdg" PULSE_RUNTIME_PATH="$work/run" PULSE_STATE_PATH="$work/state"
export PULSE_SERVER="unix:$work/native"
mkdir -p "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR"

timeout 120 pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
  --log-target=file:"$work/pulse.log" \
  --load="module-null-sink sink_name=qvnull rate=44100 channels=2" \
  --load="module-remap-source master=qvnull.monitor source_name=qvmic source_properties=device.description=qvmic" \
  --load="module-native-protocol-unix socket=$work/native auth-anonymous=1" &
pa_pid=$!

ready=0
for _ in $(seq 100); do
  if timeout 5 pactl info >/dev/null 2>&1; then ready=1; break; fi
  kill -0 "$pa_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$ready" != 1 ]; then
  echo "PulseAudio did not start:"
  cat "$work/pulse.log" 2>/dev/null | tail -20
  exit 1
fi
timeout 5 pactl set-default-sink qvnull
timeout 5 pactl set-default-source qvmic

timeout 60 parec --latency-msec=20 -d qvnull.monitor --raw --format=s16le --rate=44100 --channels=2 >"$work/capture.raw" &
rec_pid=$!
# Let the capture settle first: a client connecting to the sink's monitor makes the server stall
# the sink briefly, which would shift the clip's timing.
for _ in $(seq 50); do
  [ -n "$(timeout 5 pactl list short source-outputs 2>/dev/null)" ] && break
  sleep 0.1
done
sleep 1

QT_QPA_PLATFORM=offscreen timeout 60 "$probe" play qvmic "$clip_ms"
play_rc=$?
sleep 1.5
kill "$rec_pid" 2>/dev/null
wait "$rec_pid" 2>/dev/null
rec_pid=""

timeout 30 "$probe" analyze "$work/capture.raw" "$clip_ms"
analyze_rc=$?

if [ "$play_rc" != 0 ] || [ "$analyze_rc" != 0 ]; then
  echo "FAILED (probe $play_rc, capture $analyze_rc); server log:"
  tail -20 "$work/pulse.log"
  exit 1
fi
echo "PASSED"
