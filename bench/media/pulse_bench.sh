#!/usr/bin/env bash
# Runs bench_audio's PulseAudio benchmark against a private PulseAudio server with a null sink (the
# default sink, so Qt Multimedia plays into it and parec captures its monitor), and stops the
# server and removes its files whatever happens.
# Usage: pulse_bench.sh <path of bench_audio> [more benchmark options]
set -u

bench=${1:?usage: pulse_bench.sh <bench_audio> [options]}
shift
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/media/pulse_server.sh"
pulse_start || exit 1

QT_QPA_PLATFORM=offscreen "$bench" --benchmark_filter=PulseSink "$@"
