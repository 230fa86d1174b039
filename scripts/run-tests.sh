#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# Services some tests need (a PostgreSQL server on loopback); each script is optional.
for s in "$root"/scripts/test-services.d/*.sh; do
  [ -f "$s" ] && source "$s"
done
# The readers of outside data once more, built on their own under AddressSanitizer and UBSan.
san=${QUADREL_SANITIZE_BUILD_DIR:-$root/build-sanitize}
cmake -S "$root" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUADREL_SANITIZE=ON -DQUADREL_READERS_ONLY=ON
cmake --build "$san" -j"$(nproc)"
(cd "$san" && ctest --output-on-failure -j"$(nproc)")

# The whole suite last, so its summary closes the run.
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
