# Sourced by scripts/run-tests.sh: starts a throw-away PostgreSQL server on 127.0.0.1 for the store
# tests and exports QUADREL_TEST_PG_URL (the test role, which may create databases),
# QUADREL_TEST_PG_ADMIN_URL (the cluster's superuser, for tests that create database roles) and
# PGPASSFILE (a password file with both passwords; nothing prints them). The cluster lives in a
# temporary folder owned by the user that runs the server (the "postgres" system user when run as
# root) and is stopped and removed when the shell exits.
# Outside CI a server that cannot start only makes the PostgreSQL tests skip. Under CI (CI=true) it
# fails the run, and QUADREL_TEST_REQUIRE_PG=1 makes every PostgreSQL test that would skip fail.

quadrel_pg_unavailable() {
    if [ "${CI:-}" = true ]; then
        echo "postgres.sh: $1; CI needs the PostgreSQL test server, so the run fails" >&2
        return 1
    fi
    echo "postgres.sh: $1; the PostgreSQL store tests will skip" >&2
    return 0
}

quadrel_pg_start() {
    local bindir initdb user dir port superpw testpw run
    initdb=$(ls -1 /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$initdb" ]; then
        initdb=$(command -v initdb || true)
    fi
    if [ -z "$initdb" ]; then
        quadrel_pg_unavailable "PostgreSQL is not installed"
        return
    fi
    bindir=$(dirname "$initdb")
    if [ "$(id -u)" = 0 ]; then
        user=postgres
        if ! id -u "$user" >/dev/null 2>&1; then
            quadrel_pg_unavailable "no postgres system user"
            return
        fi
        run() { runuser -u "$user" -- "$@"; }
    else
        user=$(id -un)
        run() { "$@"; }
    fi
    if ! dir=$(mktemp -d "${TMPDIR:-/tmp}/quadrel-pg.XXXXXX" 2>/dev/null); then
        quadrel_pg_unavailable "no temporary folder for the cluster"
        return
    fi
    chmod 700 "$dir"
    [ "$user" = "$(id -un)" ] || chown "$user" "$dir"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()' 2>/dev/null || true)
    if [ -z "$port" ]; then
        rm -rf "$dir"
        quadrel_pg_unavailable "no free port found (python3 missing?)"
        return
    fi
    superpw=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    testpw=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$superpw" > "$dir/pw"
    chmod 600 "$dir/pw"
    [ "$user" = "$(id -un)" ] || chown "$user" "$dir/pw"
    if ! run "$initdb" -D "$dir/data" -U pgadmin --pwfile="$dir/pw" -A scram-sha-256 -E UTF8 --no-locale >"$dir/initdb.log" 2>&1; then
        quadrel_pg_unavailable "initdb failed (see $dir/initdb.log)"
        return
    fi
    rm -f "$dir/pw"
    # Failed log-ons are answered slowly, as the README asks of a store's server, where the
    # installed server has the module.
    local preload=
    if [ -f "$("$bindir/pg_config" --pkglibdir 2>/dev/null || echo "$bindir/../lib")/auth_delay.so" ]; then
        preload="-c shared_preload_libraries=auth_delay -c auth_delay.milliseconds=200"
    fi
    if ! run "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c max_connections=200 $preload" start >/dev/null; then
        quadrel_pg_unavailable "the server did not start (see $dir/server.log)"
        return
    fi
    QUADREL_PG_DIR=$dir
    QUADREL_PG_BINDIR=$bindir
    QUADREL_PG_USER=$user
    trap quadrel_pg_stop EXIT
    # libpq takes both passwords from this file; a PGPASSWORD would override it for every role.
    (umask 077 && printf '127.0.0.1:%s:*:pgadmin:%s\n127.0.0.1:%s:*:quadrel_test:%s\n' \
        "$port" "$superpw" "$port" "$testpw" > "$dir/pgpass")
    unset PGPASSWORD
    export PGPASSFILE=$dir/pgpass
    if ! "$bindir/psql" -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U pgadmin -d postgres \
            -c "CREATE ROLE quadrel_test LOGIN CREATEDB PASSWORD '$testpw'" \
            -c "CREATE DATABASE quadrel_test OWNER quadrel_test" >/dev/null; then
        quadrel_pg_unavailable "the test role could not be created"
        return
    fi
    export QUADREL_TEST_PG_URL="postgresql://quadrel_test@127.0.0.1:$port/quadrel_test"
    export QUADREL_TEST_PG_ADMIN_URL="postgresql://pgadmin@127.0.0.1:$port/postgres"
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

if [ "${CI:-}" = true ]; then
    export QUADREL_TEST_REQUIRE_PG=1
fi
quadrel_pg_start
