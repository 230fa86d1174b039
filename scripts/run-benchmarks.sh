#!/usr/bin/env bash
# Every benchmark on SQLite and PostgreSQL, one table: what, time, baseline, ratio, goal; the last
# line names each goal missed, and the exit status is 1 when one is (2 when the build fails).
# Builds only the benchmarks (RelWithDebInfo) into build/ or $QUADREL_BUILD_DIR with
# $QUADREL_BENCH_JOBS jobs (3), and starts the PostgreSQL test server as the tests do.
# Not part of CI: timings on a shared machine are noisy. Run it before closing an issue that
# touches a list, a store write or start-up, and put its table in the closing note.
set -u
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUADREL_BUILD_DIR:-$source_dir/build}
jobs=${QUADREL_BENCH_JOBS:-3}
benches=(phonebook_bench storeclient_bench users_bench usersnode_bench routing_bench changelog_bench startup_bench)

cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
ninja -C "$build" -j"$jobs" "${benches[@]}" || exit 2

# shellcheck source=test-services.d/postgres.sh
source "$source_dir/scripts/test-services.d/postgres.sh"
pg=no
[ -n "${QUADREL_TEST_PG_URL:-}" ] && pg=yes

out=$(mktemp -d "${TMPDIR:-/tmp}/quadrel-bench.XXXXXX")
bin=$build/bin
export QT_QPA_PLATFORM=offscreen
# Before each program the test server writes out what the one before left (a checkpoint) and the
# disk takes in what is pending, so that neither falls into the next program's figures.
settle() {
    if [ "$pg" = yes ]; then
        psql "${QUADREL_TEST_PG_ADMIN_URL:-$QUADREL_TEST_PG_URL}" -qAtc CHECKPOINT >/dev/null 2>&1
    fi
    sync
    sleep 2
}
for b in phonebook_bench usersnode_bench; do
    settle
    echo "running $b ..." >&2
    "$bin/$b" >"$out/$b.txt" 2>"$out/$b.err" || echo "$b failed (see $out/$b.err)" >&2
done
for b in storeclient_bench users_bench routing_bench changelog_bench; do
    settle
    echo "running $b ..." >&2
    "$bin/$b" --benchmark_format=json --benchmark_out="$out/$b.json" --benchmark_out_format=json \
        >/dev/null 2>"$out/$b.err" || echo "$b failed (see $out/$b.err)" >&2
done
settle
echo "running startup_bench ..." >&2
"$bin/startup_bench" 20 >"$out/startup_bench.txt" 2>"$out/startup_bench.err" || echo "startup_bench failed (see $out/startup_bench.err)" >&2

python3 - "$out" "$pg" <<'EOF'
import json, os, re, sys

out, pg = sys.argv[1], sys.argv[2] == "yes"
rows, missed = [], []

def add(what, time, base, goal, unit="ms"):
    ratio = time / base if base else float("inf")
    rows.append((what, f"{time:.1f} {unit}", f"{base:.1f} {unit}", f"{ratio:.2f}", f"<= {goal:g}" if goal else "-"))
    if goal and not ratio <= goal:
        missed.append(what)

def need(what):
    rows.append((what, "not measured", "", "", ""))
    missed.append(what)

# phonebook_bench and usersnode_bench print their own lines: "what  T ms  baseline B ms  ratio R (goal <= G)".
line = re.compile(r"^\s+(.+?)\s+([\d.]+) ms\s+baseline\s+([\d.]+) ms\s+ratio\s+\S+ \(goal <= ([\d.]+)\)")
def text_bench(name, expected):
    seen = set()
    path = os.path.join(out, name + ".txt")
    backend = None
    for l in open(path, encoding="utf-8", errors="replace") if os.path.exists(path) else []:
        m = re.match(r"^(SQLite|PostgreSQL)\b", l)
        if m:
            backend = m.group(1)
            if "not set" in l or "no store" in l or "cannot connect" in l:
                backend = None
            continue
        m = line.match(l)
        if m and backend:
            what = f"{name.replace('_bench', '')}: {m.group(1)} ({backend})"
            seen.add(what)
            add(what, float(m.group(2)), float(m.group(3)), float(m.group(4)))
        elif backend and (re.search(r"(added|logged|lists) \d+ of \d+", l) or "could not" in l):
            # A run that did not do all its work: its figures say nothing.
            missed.append(f"{name} ({backend}): {l.strip()}")
    for what in expected:
        if what not in seen:
            need(what)

backends = ["SQLite"] + (["PostgreSQL"] if pg else [])
text_bench("phonebook_bench", [f"phonebook: {w} ({b})" for b in backends
                               for w in ["import (read, check, write)", "export (read, write the file)"]] +
           ["phonebook: node opened (read, shown) (SQLite)", "phonebook: node sorted by name (SQLite)"])
text_bench("usersnode_bench", [f"usersnode: {w} ({b})" for b in backends
                               for w in ["store users list (access layer)", "directory picker list", "node opened (read, shown)",
                                         "node refreshed", "node sorted by name", "node sorted by size", "one user deleted"]])

# Google Benchmark programs: a measured benchmark beside its baseline, by name.
def gbench(name):
    path = os.path.join(out, name + ".json")
    try:
        return {b["name"].split("/iterations:")[0]: b for b in json.load(open(path))["benchmarks"]}
    except (OSError, ValueError, KeyError):
        return {}

def ms(b):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
    return b["real_time"] * scale

def pair(bench, what, ours, base, goal, counter=None):
    got = gbench(bench)
    if ours not in got or base not in got or "error_occurred" in got[ours] or "error_occurred" in got[base]:
        need(what)
    elif counter:
        add(what, got[ours][counter], got[base][counter], goal, unit="B/row")
    else:
        add(what, ms(got[ours]), ms(got[base]), goal)

pair("storeclient_bench", "storeclient: user enumerator walk (SQLite)", "BM_UserEnumWalk", "BM_RawSelect", 1.5)
pair("storeclient_bench", "storeclient: user enumerator memory per row (SQLite)", "BM_UserEnumWalk", "BM_RawSelect", 2,
     counter="heap_bytes_per_row")
for b in backends:
    pair("users_bench", f"users: users list, access layer ({b})", f"ListUsers/AccessLayer/{b}", f"ListUsers/RawQuery/{b}", 1.5)
    pair("routing_bench", f"routing: routing table read ({b})", f"GetRoutingTable/{b}", f"RawSelect/{b}", 1.5)
    pair("routing_bench", f"routing: first listing, every text ({b})", f"FirstListingWithEveryText/{b}", f"RawSelect/{b}", 3)
    pair("changelog_bench", f"changelog: period listed by its node ({b})", f"ChangeLogPeriod/Node/{b}", f"ChangeLogPeriod/RawQuery/{b}", 3)

# startup_bench: the console file opened and shown beside a bare window (medians; SQLite store).
medians = {}
path = os.path.join(out, "startup_bench.txt")
for l in open(path) if os.path.exists(path) else []:
    m = re.match(r"^\s+(.+?)\s+([\d.]+) /\s+[\d.]+ ms", l)
    if m:
        medians[m.group(1)] = float(m.group(2))
bare = medians.get("bare QMainWindow, painted")
for what, goal in [("console, painted", 0), ("console, file open and shown", 2)]:
    if bare and what in medians:
        add(f"startup: {what} (SQLite)", medians[what], bare, goal)
    elif goal:
        need(f"startup: {what} (SQLite)")
if not pg:
    missed.append("PostgreSQL (no test server)")

widths = [max(len(r[i]) for r in rows + [("what", "time", "baseline", "ratio", "goal")]) for i in range(5)]
fmt = "  ".join(["{:<%d}" % widths[0]] + ["{:>%d}" % w for w in widths[1:]])
print(fmt.format("what", "time", "baseline", "ratio", "goal"))
for r in rows:
    print(fmt.format(*r))
print("goals missed: " + ("; ".join(missed) if missed else "none"))
sys.exit(1 if missed else 0)
EOF
status=$?
rm -rf "$out"
exit $status
