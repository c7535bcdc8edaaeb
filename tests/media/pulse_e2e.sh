#!/usr/bin/env bash
# End-to-end sound check with no stand-ins, against a private PulseAudio server with a null sink
# (and its monitor remapped as an ordinary input):
# 1. plays a clip through Qt Multimedia with the program's player while its recorder records that
#    input, captures the sink's monitor with parec, and checks that the clip really sounded for its
#    length;
# 2. plays a clip several times as a module's automatic playback does, with a one-second pause,
#    and checks in the capture that every silence between the clips lasts about that second;
# 3. ends the process right after a clip, ten times, and checks that it always ends cleanly (the
#    sound library's teardown at exit once aborted about one time in seven);
# 4. suspends the sink while a clip plays: the clip must be given up rather than stall, and sound
#    must come back when the sink resumes;
# 5. takes the default sink away, as a headset unplugged, between two clips: the second must be
#    heard, whole, on the sink that remains; then takes that one away while a clip plays: the clip
#    must end, and the process with it.
# Stops the server and removes its files whatever happens. Usage: pulse_e2e.sh <path of pulse_probe>
set -u

probe=${1:?usage: pulse_e2e.sh <pulse_probe>}
clip_ms=1200
chain_clip_ms=250
chain_count=4
source "$(dirname "${BASH_SOURCE[0]}")/pulse_server.sh"

pulse_start --load="module-remap-source master=qvnull.monitor source_name=qvmic source_properties=device.description=qvmic" || exit 1
timeout 5 pactl set-default-source qvmic

failed=0
pulse_capture_start "$pulse_work/capture.raw"
QT_QPA_PLATFORM=offscreen timeout 60 "$probe" play qvmic "$clip_ms"
play_rc=$?
sleep 1.5
pulse_capture_stop
timeout 30 "$probe" analyze "$pulse_work/capture.raw" "$clip_ms"
analyze_rc=$?
if [ "$play_rc" != 0 ] || [ "$analyze_rc" != 0 ]; then
  echo "FAILED: one clip (probe $play_rc, capture $analyze_rc)"
  failed=1
fi

# The capture asks for a long latency, as an ordinary parec does: with nothing else playing, the
# sink then runs ahead in long blocks, as an idle sink does, and a stream that is opened afresh
# for a clip waits behind them.
pulse_capture_start "$pulse_work/chain.raw" 2000
QT_QPA_PLATFORM=offscreen timeout 60 "$probe" chain "$chain_clip_ms" "$chain_count" 1
chain_rc=$?
# The capture arrives in blocks as long as its latency: wait for the last one.
sleep 2.5
pulse_capture_stop
timeout 30 "$probe" gaps "$pulse_work/chain.raw" "$chain_clip_ms" "$chain_count" 1000 150
gaps_rc=$?
if [ "$chain_rc" != 0 ] || [ "$gaps_rc" != 0 ]; then
  echo "FAILED: clips one after another (probe $chain_rc, capture $gaps_rc)"
  failed=1
fi

quit_failed=0
for _ in $(seq 10); do
  QT_QPA_PLATFORM=offscreen timeout 30 "$probe" quit 100 || quit_failed=$((quit_failed + 1))
done
if [ "$quit_failed" != 0 ]; then
  echo "FAILED: ending right after a clip ($quit_failed of 10 runs did not end cleanly)"
  failed=1
fi

QT_QPA_PLATFORM=offscreen timeout 30 "$probe" suspend qvnull || {
  echo "FAILED: a clip on a suspended sink"
  failed=1
}

other=$(timeout 5 pactl load-module module-null-sink sink_name=qvother rate=44100 channels=2)
timeout 5 pactl set-default-sink qvnull
first=$(timeout 5 pactl list short modules | awk '/sink_name=qvnull/ {print $1; exit}')
pulse_capture_start "$pulse_work/other.raw" 20 qvother
QT_QPA_PLATFORM=offscreen timeout 30 "$probe" unplug "$first"
unplug_rc=$?
sleep 1
pulse_capture_stop
# Only the clip played after the first sink went sounds on the other one.
timeout 30 "$probe" analyze "$pulse_work/other.raw" 250
other_rc=$?
QT_QPA_PLATFORM=offscreen timeout 30 "$probe" unplug-playing "$other"
last_rc=$?
if [ "$unplug_rc" != 0 ] || [ "$other_rc" != 0 ] || [ "$last_rc" != 0 ]; then
  echo "FAILED: sinks taken away (probe $unplug_rc, capture $other_rc, while playing $last_rc)"
  failed=1
fi

if [ "$failed" != 0 ]; then
  echo "server log:"
  tail -20 "$pulse_work/pulse.log"
  exit 1
fi
echo "PASSED"
