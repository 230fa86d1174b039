#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The tests' temporary files (their SQLite stores, the PostgreSQL test server's cluster) in memory
# where the machine has room for them there: the tests' commits then wait for no disk, which took
# most of a store test's time.
tests_tmp=
if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -n 1)" -gt 4000000 ] 2>/dev/null; then
  tests_tmp=$(mktemp -d /dev/shm/quadrel-tests.XXXXXX)
  # Like /tmp: the PostgreSQL server's own user makes its cluster here too.
  chmod 1777 "$tests_tmp"
  export TMPDIR=$tests_tmp
  trap 'rm -rf "$tests_tmp"' EXIT
fi
# Services some tests need (a PostgreSQL server on loopback). Outside CI a service that cannot
# start only makes its tests skip; under CI (CI=true) its script fails and so does the run.
for s in "$root"/scripts/test-services.d/*.sh; do
  if [ -f "$s" ]; then
    source "$s" || { echo "run-tests.sh: the test service $(basename "$s") did not start" >&2; exit 1; }
  fi
done
# A service's own clean-up at exit (it set the trap) goes before the temporary folder's removal.
if [ -n "$tests_tmp" ]; then
  services_exit=$(trap -p EXIT | sed -E "s/^trap -- '(.*)' EXIT\$/\1/")
  trap "${services_exit:+$services_exit; }rm -rf \"\$tests_tmp\"" EXIT
fi
# The fuzz build: the readers of outside data and of stored rows once more, compiled by clang with
# libFuzzer's coverage, AddressSanitizer and UBSan (every finding halts). Their table tests, each fuzz
# target over its seeds and over every input that ever crashed it (tests/fuzz), and each fuzzed for
# QUADREL_FUZZ_SECONDS (15 unless set; what a run finds is kept in the build folder's fuzz-output/).
fuzz=${QUADREL_FUZZ_BUILD_DIR:-$root/build-fuzz}
cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DQUADREL_FUZZ=ON -DQUADREL_FUZZ_SECONDS="${QUADREL_FUZZ_SECONDS:-15}"
cmake --build "$fuzz" -j"$(nproc)" --target fuzzers qreaders_tests
(cd "$fuzz" && ctest --output-on-failure -j"$(nproc)")

# The whole suite last, so its summary closes the run.
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
# Every test that starts a private session bus stops it: a daemon of this build left running fails
# the run.
left=
for _ in 1 2 3 4 5 6 7 8 9 10; do
  left=$(for p in $(pgrep -x dbus-daemon || true); do
    [[ $(readlink "/proc/$p/cwd" 2>/dev/null) == "$build"/* ]] && echo "$p"
  done || true)
  [ -z "$left" ] && break
  sleep 0.3
done
if [ -n "$left" ]; then
  echo "dbus-daemon left running by the tests: $(echo $left)" >&2
  exit 1
fi
