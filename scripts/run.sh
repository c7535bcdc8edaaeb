#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quorvel on its program folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUORVEL_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
# The course data: built when missing or when its sources (or the builder) changed; recordings are
# cached in the build folder, so a rebuild after a small change takes seconds.
"$BUILD/tools/course_builder" --source "$ROOT/coursedata" --out "$BUILD/program" \
  --cache "$BUILD/course-cache" --if-changed
mkdir -p "$BUILD/program/data" "$BUILD/program/Temp"
exec "$BUILD/program/quorvel" "$@"
