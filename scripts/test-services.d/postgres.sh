# Sourced by scripts/run-tests.sh: starts a throw-away PostgreSQL server on 127.0.0.1 for the store
# tests and exports QUADREL_TEST_PG_URL and PGPASSWORD. Without PostgreSQL the tests that need it
# skip. The cluster lives in a temporary folder owned by the user that runs the server (the
# "postgres" system user when run as root) and is stopped and removed when the shell exits.

quadrel_pg_start() {
    local bindir initdb user dir port superpw testpw run
    initdb=$(ls -1 /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$initdb" ]; then
        initdb=$(command -v initdb || true)
    fi
    if [ -z "$initdb" ]; then
        echo "postgres.sh: PostgreSQL is not installed; the PostgreSQL store tests will skip" >&2
        return 0
    fi
    bindir=$(dirname "$initdb")
    if [ "$(id -u)" = 0 ]; then
        user=postgres
        if ! id -u "$user" >/dev/null 2>&1; then
            echo "postgres.sh: no postgres system user; the PostgreSQL store tests will skip" >&2
            return 0
        fi
        run() { runuser -u "$user" -- "$@"; }
    else
        user=$(id -un)
        run() { "$@"; }
    fi
    dir=$(mktemp -d "${TMPDIR:-/tmp}/quadrel-pg.XXXXXX")
    chmod 700 "$dir"
    [ "$user" = "$(id -un)" ] || chown "$user" "$dir"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()' 2>/dev/null || true)
    if [ -z "$port" ]; then
        echo "postgres.sh: no free port found (python3 missing?); the PostgreSQL store tests will skip" >&2
        rm -rf "$dir"
        return 0
    fi
    superpw=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    testpw=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$superpw" > "$dir/pw"
    chmod 600 "$dir/pw"
    [ "$user" = "$(id -un)" ] || chown "$user" "$dir/pw"
    if ! run "$initdb" -D "$dir/data" -U pgadmin --pwfile="$dir/pw" -A scram-sha-256 -E UTF8 --no-locale >"$dir/initdb.log" 2>&1; then
        echo "postgres.sh: initdb failed (see $dir/initdb.log); the PostgreSQL store tests will skip" >&2
        return 0
    fi
    rm -f "$dir/pw"
    if ! run "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200" start >/dev/null; then
        echo "postgres.sh: the server did not start (see $dir/server.log); the PostgreSQL store tests will skip" >&2
        return 0
    fi
    QUADREL_PG_DIR=$dir
    QUADREL_PG_BINDIR=$bindir
    QUADREL_PG_USER=$user
    trap quadrel_pg_stop EXIT
    if ! PGPASSWORD=$superpw "$bindir/psql" -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U pgadmin -d postgres \
            -c "CREATE ROLE quadrel_test LOGIN CREATEDB PASSWORD '$testpw'" \
            -c "CREATE DATABASE quadrel_test OWNER quadrel_test" >/dev/null; then
        echo "postgres.sh: the test role could not be created; the PostgreSQL store tests will skip" >&2
        return 0
    fi
    export QUADREL_TEST_PG_URL="postgresql://quadrel_test@127.0.0.1:$port/quadrel_test"
    export PGPASSWORD=$testpw
    echo "postgres.sh: PostgreSQL for tests on 127.0.0.1:$port" >&2
}

quadrel_pg_stop() {
    if [ -n "${QUADREL_PG_DIR:-}" ]; then
        if [ "$(id -u)" = 0 ]; then
            runuser -u "$QUADREL_PG_USER" -- "$QUADREL_PG_BINDIR/pg_ctl" -D "$QUADREL_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
        else
            "$QUADREL_PG_BINDIR/pg_ctl" -D "$QUADREL_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
        fi
        rm -rf "$QUADREL_PG_DIR"
        QUADREL_PG_DIR=
    fi
}

quadrel_pg_start || true
