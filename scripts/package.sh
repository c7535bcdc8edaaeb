#!/usr/bin/env bash
# Builds the Debian package (build/package/quorvel_<version>_<arch>.deb): the program, the built
# course data, help pages, menu entry, icons and software-centre description, with its Debian
# dependencies. Run by hand; CI checks the install rules with tests/install instead.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${QUORVEL_BUILD_DIR:-$ROOT/build}"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh" --target quorvel icons course_builder
# The course data to ship: built apart from the run folder build/program, so no learner's file
# of a test run goes into the package.
"$BUILD/tools/course_builder" --source "$ROOT/coursedata" --out "$BUILD/shipped-course" \
  --cache "$BUILD/course-cache" --if-changed --check
mkdir -p "$BUILD/package"
(cd "$BUILD" && cpack -G DEB -B "$BUILD/package" >/dev/null)
rm -rf "$BUILD/package/_CPack_Packages"
deb="$(ls -t "$BUILD"/package/quorvel_*.deb | head -n1)"
dpkg-deb --info "$deb" | sed -n '/Package:/,$p'
echo "Built $deb"
