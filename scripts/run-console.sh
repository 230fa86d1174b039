#!/usr/bin/env bash
# Installs what is missing, builds, creates (once) a demo store named after this computer (or brings
# an existing one to the current schema), registers the snap-in module and the directory picker and starts the console
# connected to that store.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
# Only what the console runs: the programs, the snap-in module, its resources and the libraries
# it loads by name (the test programs are built by scripts/run-tests.sh).
"$root/scripts/build.sh" quadrel-console quadrel-store quadrel quadrel_res quadreldirpicker quadrelrules
server=$(hostname)
store="$build/bin/quadrel-store"
console_file="${XDG_CONFIG_HOME:-$HOME/.config}/quadrel/$server.qconsole"
if "$store" list | cut -f1 | grep -qxF "$server"; then
  # A store made by an earlier build is brought to the current schema first.
  "$store" upgrade "$server"
else
  # The store of this computer with demo data.
  "$store" create "$server"
  "$store" demo "$server"
fi
if [ ! -f "$console_file" ]; then
  # A console that lists it.
  mkdir -p "$(dirname "$console_file")"
  python3 "$root/scripts/write-console-file.py" "$server" "$console_file"
fi
"$build/bin/quadrel-console" --register "$build/lib/libquadrel.so"
# The directory picker the users node and the pages create by its class id.
"$build/bin/quadrel-console" --register "$build/lib/libquadreldirpicker.so"
exec "$build/bin/quadrel-console" "$console_file" "$@"
