#!/usr/bin/env bash
# Configures and builds everything into build/ (the program folder is build/program); arguments go
# to the build (e.g. --target quorvel).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUORVEL_BUILD_DIR:-$ROOT/build}"
# Configure only a new build folder: once build.ninja exists, the build itself re-runs CMake when a
# CMakeLists.txt changed, and a second configure of an unchanged tree costs seconds for nothing.
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_WERROR=ON >/dev/null
fi
cmake --build "$BUILD" -j"$(nproc)" "$@"
