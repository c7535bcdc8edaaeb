#!/usr/bin/env bash
# ThreadSanitizer run of the threaded suites (menu loaders, background jobs, the MP3 job, audio,
# import, the learning record, backup and restore) against a Qt built with -sanitize thread, so that
# Qt's own locks, atomics and queued hand-offs are seen and no report is a blind spot of the tool.
#
# Debian's Qt is not built for the tool; this script builds qtbase 6.4 from Debian's own source
# package once, into a cache folder outside the repository (QUORVEL_QT_TSAN, default
# ~/.cache/quorvel/qt-tsan), and reuses it afterwards. The source package needs a deb-src entry in
# apt's sources: the script asks before it adds one (QUORVEL_ADD_DEB_SRC=yes answers for it).
# Then the project is built with clang and -fsanitize=thread in build-tsan against that Qt, and
# the suites run with scripts/tsan.supp, whose notes say what the tool sees. Run by hand: the
# cold Qt build takes about 6 minutes on 6 cores, and the libraries that are not instrumented
# (libpulse, Debian's Qt Multimedia) now and then show a report of their own that is not yet
# suppressed, which would make CI fail on a fault that is not ours.
#   bash scripts/tsan.sh [test names]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CACHE="${QUORVEL_QT_TSAN:-$HOME/.cache/quorvel/qt-tsan}"
QT="$CACHE/install"
BUILD="${QUORVEL_TSAN_BUILD_DIR:-$ROOT/build-tsan}"
# The suites whose code hands work between threads: jobs, the menu loaders, the players and the
# recorder, the MP3 job and its frames, reading aloud and the translation client, import and the
# own entries' voicing, the learning record, its review states and backup and restore.
SUITES=(tst_background_job tst_settings_notice tst_single_instance tst_course_menus tst_main_form
  tst_sound_play tst_sound_service tst_sound_recorder tst_mp3_job tst_mp3_making tst_voice_out_frame
  tst_read_aloud tst_translation_client tst_library_importer tst_import_form tst_entry_voicer
  tst_user_library_frame tst_learning_record tst_today_review tst_record_backup tst_user_backup)
[ $# -gt 0 ] && SUITES=("$@")
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

add_deb_src() {
  local list=/etc/apt/sources.list.d/quorvel-deb-src.sources
  if grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ || grep -qs '^deb-src' /etc/apt/sources.list; then
    return
  fi
  local answer="${QUORVEL_ADD_DEB_SRC:-}"
  if [ -z "$answer" ]; then
    read -r -p "apt has no source entries; add $list for Debian's bookworm sources? [y/N] " answer || true
  fi
  case "$answer" in
    y | Y | yes) ;;
    *) echo "tsan: Qt's source is needed; nothing was changed." >&2; exit 1 ;;
  esac
  echo "tsan: adding $list (Debian's source packages) to apt's sources"
  $SUDO tee "$list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  $SUDO apt-get update
}

build_qt() {
  [ -f "$QT/lib/cmake/Qt6/Qt6Config.cmake" ] && return
  add_deb_src
  mkdir -p "$CACHE"
  local start=$SECONDS
  if [ ! -d "$CACHE/src" ]; then
    (cd "$CACHE" && apt-get source --download-only qt6-base >/dev/null)
    local dsc
    dsc="$(ls "$CACHE"/qt6-base_*.dsc | head -n1)"
    dpkg-source --no-check -x "$dsc" "$CACHE/src" >/dev/null
  fi
  # Only what the suites load: Core, Gui (offscreen), Widgets, Network, Test, Concurrent, with
  # the system's own libraries where Debian's build uses them.
  rm -rf "$CACHE/build"
  mkdir -p "$CACHE/build"
  (cd "$CACHE/build" &&
    "$CACHE/src/configure" -prefix "$QT" -release -force-debug-info -opensource -confirm-license \
      -sanitize thread -platform linux-clang -nomake examples -nomake tests -no-pch \
      -no-xcb -no-feature-eglfs -no-feature-linuxfb -no-feature-vnc -dbus-runtime \
      -no-feature-sql -system-pcre -system-zlib -fontconfig -icu \
      -- -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >"$CACHE/configure.log" 2>&1)
  cmake --build "$CACHE/build" -j"${QUORVEL_TSAN_JOBS:-6}" >"$CACHE/build.log" 2>&1
  cmake --install "$CACHE/build" >/dev/null
  echo "tsan: Qt built in $((SECONDS - start)) s into $QT"
  # Only the installed Qt is kept (its debug information names the source lines).
  rm -rf "$CACHE/build" "$CACHE/src" "$CACHE"/qt6-base_*
}

build_project() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    # Debian's Qt Multimedia, Charts and Core5Compat (for QuaZip's headers) stay as they are, not
    # instrumented, on top of this Qt; their headers come after this Qt's.
    CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUORVEL_TSAN=ON -DQUORVEL_BUILD_BENCH=OFF -DCMAKE_PREFIX_PATH="$QT" \
      -DQt6Multimedia_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6Multimedia \
      -DQt6Charts_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6Charts \
      -DCMAKE_CXX_FLAGS="-idirafter /usr/include/x86_64-linux-gnu/qt6" \
      -DQUORVEL_COURSE_CACHE="${QUORVEL_BUILD_DIR:-$ROOT/build}/course-cache" \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" >/dev/null 2>&1
  fi
  cmake --build "$BUILD" -j"${QUORVEL_TSAN_JOBS:-6}" --target "${SUITES[@]}"
}

build_qt
build_project
export QT_QPA_PLATFORM=offscreen
export LD_LIBRARY_PATH="$QT/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export QT_PLUGIN_PATH="$QT/plugins"
export TSAN_OPTIONS="suppressions=$ROOT/scripts/tsan.supp halt_on_error=1 second_deadlock_stack=1 history_size=4"
pattern="^($(IFS='|'; echo "${SUITES[*]}"))\$"
ctest --test-dir "$BUILD" --output-on-failure -j"${QUORVEL_TSAN_JOBS:-6}" --timeout 900 -R "$pattern"
