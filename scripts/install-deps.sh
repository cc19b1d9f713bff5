#!/usr/bin/env bash
# The one package list of the project (Debian 12). Installs only what is missing, so a second
# run is quick and needs no network.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config clang-format
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev python3
  # transfers: libcurl, and the real peers the network tests talk to
  libcurl4-openssl-dev ca-certificates tinyproxy python3-aiosmtpd openssl
  # windows: Qt 6 Widgets and WebEngine, QScintilla, the Tango pictures, headless displays
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-webengine-dev libqscintilla2-qt6-dev
  tango-icon-theme fonts-dejavu-core xvfb xauth imagemagick
  # web update: ZIP archives and signatures
  libzip-dev libsodium-dev
  # benchmark baselines and fuzzing (clang's libFuzzer runtime)
  libxml2-dev libarchive-tools unzip clang libclang-rt-14-dev
  # the fields benchmark's yardstick and its peak-memory report
  curl time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
[ "$(id -u)" -ne 0 ] && SUDO=(sudo)
echo "Installing: ${missing[*]}"
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
