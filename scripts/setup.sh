#!/usr/bin/env bash
# Installs the Debian 12 packages Quorvel needs to build, run and test; only what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n qt6-l10n-tools
  libqt6svg6 qt6-qpa-plugins shared-mime-info
  qt6-charts-dev libqt6opengl6-dev
  libmpg123-dev libsndfile1-dev libsoundtouch-dev libsoxr-dev libmp3lame-dev libkissfft-dev
  libespeak-ng-dev espeak-ng-data flite1-dev unicode-data libbz2-dev
  libsqlcipher-dev libssl-dev nettle-dev libsimpleini-dev
  libquazip1-qt6-dev
  libbenchmark-dev libxcb1-dev
  fonts-noto-cjk fonts-dejavu-core fonts-sil-charis python3-fonttools libfontconfig-dev
  pocketsphinx pocketsphinx-en-us
  pulseaudio pulseaudio-utils xvfb xauth sqlcipher ccache lld
  desktop-file-utils appstream nodejs
)

# One dpkg-query for the whole list: asking package by package costs seconds at every run. A
# package dpkg has never heard of prints no line, so it counts as missing too.
declare -A installed=()
while read -r name want flag state; do
  if [ "$want $flag $state" = "install ok installed" ]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)

missing=()
for p in "${PACKAGES[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then missing+=("$p"); fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm installs the course builder's build-time dictionaries. Debian packages it apart from nodejs;
# a nodejs from elsewhere brings its own, which Debian's npm package would clash with.
if ! command -v npm >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get install -y -qq --no-install-recommends npm
fi
