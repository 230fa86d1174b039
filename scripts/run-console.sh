#!/usr/bin/env bash
# Installs what is missing, builds, registers the snap-in module and starts the console.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
if [ -x "$build/bin/quadrel-console" ]; then
  # The snap-in module once it is built; until then the test snap-in shows the console at work.
  for module in "$build/lib/libquadrel.so" "$build/lib/libquadrel_testsnapin.so"; do
    if [ -f "$module" ]; then
      "$build/bin/quadrel-console" --register "$module"
      break
    fi
  done
  exec "$build/bin/quadrel-console" "$@"
fi
echo "The build is complete; the console program comes with a later change."
