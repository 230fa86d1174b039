#!/usr/bin/env bash
# Configures and builds into build/ (or $QUADREL_BUILD_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QUADREL_BUILD_TYPE:-RelWithDebInfo} ${QUADREL_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
