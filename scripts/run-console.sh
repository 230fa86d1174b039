#!/usr/bin/env bash
# Installs what is missing, builds and starts the console on the embedded default store.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -x "$build/bin/quadrel-console" ]; then
  exec "$build/bin/quadrel-console" "$@"
fi
echo "The build is complete; the console program comes with a later change."
