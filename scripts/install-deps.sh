#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6opengl6-dev qt6-tools-dev libqt6sql6-sqlite libqt6sql6-psql qt6-multimedia-dev libqt6svg6
  libsndfile1-dev libsamplerate0-dev libmspack-dev libcurl4-openssl-dev libsodium-dev libpq-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  tzdata postgresql dbus libglib2.0-bin gcab sox python3-pyftpdlib xvfb xauth fonts-dejavu-core
  python3-clang-14 clang-14 libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
