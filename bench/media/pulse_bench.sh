#!/usr/bin/env bash
# Runs bench_audio's PulseAudio benchmark against a private PulseAudio server with a null sink (the
# default sink, so Qt Multimedia plays into it and parec captures its monitor), and stops the
# server and removes its files whatever happens.
# Usage: pulse_bench.sh <path of bench_audio> [more benchmark options]
set -u

bench=${1:?usage: pulse_bench.sh <bench_audio> [options]}
shift
for tool in pulseaudio pactl parec; do
  command -v "$tool" >/dev/null || { echo "missing $tool (package pulseaudio / pulseaudio-utils)"; exit 1; }
done

work=$(mktemp -d)
pa_pid=""
cleanup() {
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

pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
  --log-target=file:"$work/pulse.log" \
  --load="module-null-sink sink_name=qvnull rate=44100 channels=2" \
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
  tail -20 "$work/pulse.log" 2>/dev/null
  exit 1
fi
timeout 5 pactl set-default-sink qvnull

QT_QPA_PLATFORM=offscreen "$bench" --benchmark_filter=PulseSink "$@"
