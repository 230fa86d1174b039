#!/usr/bin/env bash
# Configures and builds into build/ (or $QUADREL_BUILD_DIR): every target, or the targets named as
# arguments. A build folder already configured is not configured again (the build itself re-runs
# cmake when a CMakeLists.txt changed), unless QUADREL_CMAKE_ARGS or QUADREL_BUILD_TYPE asks for settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ] || [ -n "${QUADREL_CMAKE_ARGS:-}${QUADREL_BUILD_TYPE:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QUADREL_BUILD_TYPE:-RelWithDebInfo} ${QUADREL_CMAKE_ARGS:-}
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
