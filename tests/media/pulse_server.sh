# A private PulseAudio server for the sound checks that need a real one (sourced by
# tests/media/pulse_e2e.sh and bench/media/pulse_bench.sh).
#
#   pulse_start [more --load=... options]
#       Starts the server with a null sink "qvnull" (44.1 kHz stereo, the default sink) in a fresh
#       scratch folder $pulse_work, points every PulseAudio client of this shell at it and waits
#       until it answers. Returns 1 (after printing the end of its log) when it does not come up.
#   pulse_capture_start <file> [latency ms] [sink]
#       Records the monitor of the null sink (or of the given sink) (raw s16le stereo 44.1 kHz) into
#       <file> in the background
#       and returns once the capture is running and has settled. The capture's timeline is the
#       sink's: time the sink spends asleep does not show, silence it renders ahead does. A short
#       latency (20 ms unless given) keeps the sink rendering in short blocks; a long one lets it
#       run ahead in long blocks as an idle sink does, as the ordinary parec does.
#   pulse_capture_stop
#       Ends that recording.
# The server, a capture still running and the scratch folder go away when the shell exits.

pulse_work=""
pulse_pid=""
pulse_rec_pid=""

pulse_cleanup() {
  [ -n "$pulse_rec_pid" ] && kill "$pulse_rec_pid" 2>/dev/null
  if [ -n "$pulse_pid" ]; then
    kill "$pulse_pid" 2>/dev/null
    wait "$pulse_pid" 2>/dev/null
  fi
  [ -n "$pulse_work" ] && rm -rf "$pulse_work"
}

pulse_start() {
  local tool
  for tool in pulseaudio pactl parec; do
    command -v "$tool" >/dev/null || { echo "missing $tool (package pulseaudio / pulseaudio-utils)"; return 1; }
  done
  pulse_work=$(mktemp -d)
  trap pulse_cleanup EXIT

  # Everything the server and its clients use lives in the scratch folder: no session bus, no
  # user's own server, also when run as root.
  export HOME="$pulse_work" XDG_RUNTIME_DIR="$pulse_work/xdg" PULSE_RUNTIME_PATH="$pulse_work/run"
  export PULSE_STATE_PATH="$pulse_work/state" PULSE_SERVER="unix:$pulse_work/native"
  mkdir -p "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
  chmod 700 "$XDG_RUNTIME_DIR"

  timeout 600 pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
    --log-target=file:"$pulse_work/pulse.log" \
    --load="module-null-sink sink_name=qvnull rate=44100 channels=2" \
    "$@" \
    --load="module-native-protocol-unix socket=$pulse_work/native auth-anonymous=1" &
  pulse_pid=$!

  local ready=0
  for _ in $(seq 100); do
    if timeout 5 pactl info >/dev/null 2>&1; then ready=1; break; fi
    kill -0 "$pulse_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ "$ready" != 1 ]; then
    echo "PulseAudio did not start:"
    tail -20 "$pulse_work/pulse.log" 2>/dev/null
    return 1
  fi
  timeout 5 pactl set-default-sink qvnull
}

pulse_capture_start() {
  timeout 120 parec --latency-msec="${2:-20}" -d "${3:-qvnull}.monitor" --raw --format=s16le --rate=44100 --channels=2 >"$1" &
  pulse_rec_pid=$!
  for _ in $(seq 50); do
    [ -n "$(timeout 5 pactl list short source-outputs 2>/dev/null)" ] && break
    sleep 0.1
  done
  # A short capture latency needs settling: an idle null sink renders up to two seconds ahead,
  # and the short blocks the capture asks for start only after that, so a clip played sooner
  # waits. With a long latency the sink keeps its long blocks anyway.
  [ "${2:-20}" -le 100 ] && sleep 2.1
  return 0
}

pulse_capture_stop() {
  [ -n "$pulse_rec_pid" ] || return 0
  kill "$pulse_rec_pid" 2>/dev/null
  wait "$pulse_rec_pid" 2>/dev/null
  pulse_rec_pid=""
}
