#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each one.
#   bash scripts/fuzz.sh [seconds per target, default 20] [target ...]
# Each target starts from fuzz/corpus/<target> (seeds and every crash found before, which are
# replayed first) and grows a working corpus in the build folder. A crash, leak or hang stops the
# run with a non-zero status and leaves the input as crash-*/leak-*/timeout-* in the build folder:
# copy it into fuzz/corpus/<target> once fixed, so it stays a regression case.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUORVEL_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-20}"
shift || true
TARGETS=("$@")

if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON -DQUORVEL_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" --target fuzzers
# Every target fuzz/CMakeLists.txt declares, unless some were named.
if ((${#TARGETS[@]} == 0)); then
  mapfile -t TARGETS < "$BUILD/fuzz/targets.txt"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
for t in "${TARGETS[@]}"; do
  work="$BUILD/fuzz-work/$t"
  mkdir -p "$work/corpus"
  seeds="$ROOT/fuzz/corpus/$t"
  mkdir -p "$seeds"
  extra=()
  case "$t" in
    fuzz_xls) extra=("$ROOT/tests/userlib/fixtures") ;;
    fuzz_audio_reader) extra=("$ROOT/tests/fixtures/coursedata/words/audio") ;;
  esac
  echo "== $t: ${SECONDS_EACH}s"
  status=0
  (cd "$work" && "$BUILD/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
     -max_len=65536 -print_final_stats=1 corpus "$seeds" "${extra[@]}" >"$work/log" 2>&1) || status=$?
  grep -E "^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY)" "$work/log" || true
  if [ "$status" -ne 0 ]; then
    tail -40 "$work/log" >&2
    echo "$t failed (status $status); the input is in $work" >&2
    exit 1
  fi
done
