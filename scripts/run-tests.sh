#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# Services some tests need (a PostgreSQL server on loopback). Outside CI a service that cannot
# start only makes its tests skip; under CI (CI=true) its script fails and so does the run.
for s in "$root"/scripts/test-services.d/*.sh; do
  if [ -f "$s" ]; then
    source "$s" || { echo "run-tests.sh: the test service $(basename "$s") did not start" >&2; exit 1; }
  fi
done
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
