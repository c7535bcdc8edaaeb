#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quorvel on its program folder.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUORVEL_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
mkdir -p "$BUILD/program/data" "$BUILD/program/Temp"
exec "$BUILD/program/quorvel" "$@"
