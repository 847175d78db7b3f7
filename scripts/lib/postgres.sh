# A throwaway PostgreSQL for the server's tests and benchmark: a cluster initialised in a
# temporary folder, listening on a free port of 127.0.0.1 with its socket in that folder, run
# as the unprivileged "postgres" user when we are root. Sourced, not run.
#
#   skyrally_start_postgres && echo "$SKYRALLY_TEST_POSTGRES"   # postgresql://postgres@127.0.0.1:PORT/postgres
#   skyrally_stop_postgres                                      # also done by the EXIT trap it sets
#
# Without Debian's postgresql package it says so and leaves SKYRALLY_TEST_POSTGRES unset: the
# PostgreSQL variants of the tests then report themselves skipped.

SKYRALLY_PG_DIR=""
SKYRALLY_PG_RUN=()
SKYRALLY_PG_BIN=""

skyrally_free_port() {
    local port
    for _ in $(seq 1 200); do
        port=$(( (RANDOM % 30000) + 20000 ))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return 0
        fi
    done
    return 1
}

skyrally_start_postgres() {
    SKYRALLY_PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
    if [ -z "$SKYRALLY_PG_BIN" ] || [ ! -x "$SKYRALLY_PG_BIN/initdb" ]; then
        echo "PostgreSQL is not installed: the PostgreSQL variants of the server tests will be skipped."
        return 0
    fi
    SKYRALLY_PG_DIR=$(mktemp -d "${TMPDIR:-/tmp}/skyrally-pg-XXXXXX")
    if [ "$(id -u)" -eq 0 ]; then
        if ! id postgres >/dev/null 2>&1; then
            echo "No 'postgres' user to run PostgreSQL as: its tests will be skipped."
            rm -rf "$SKYRALLY_PG_DIR"
            SKYRALLY_PG_DIR=""
            return 0
        fi
        chown postgres: "$SKYRALLY_PG_DIR"
        SKYRALLY_PG_RUN=(runuser -u postgres --)
    fi
    trap skyrally_stop_postgres EXIT
    local port
    port=$(skyrally_free_port || true)
    if ! "${SKYRALLY_PG_RUN[@]}" "$SKYRALLY_PG_BIN/initdb" -D "$SKYRALLY_PG_DIR/data" -A trust -U postgres \
            -E UTF8 --locale=C.UTF-8 >"$SKYRALLY_PG_DIR/initdb.log" 2>&1; then
        echo "initdb failed (see below): the PostgreSQL variants of the server tests will be skipped." >&2
        cat "$SKYRALLY_PG_DIR/initdb.log" >&2
        return 0
    fi
    if ! "${SKYRALLY_PG_RUN[@]}" "$SKYRALLY_PG_BIN/pg_ctl" -D "$SKYRALLY_PG_DIR/data" -l "$SKYRALLY_PG_DIR/server.log" \
            -o "-p $port -k $SKYRALLY_PG_DIR -c listen_addresses=127.0.0.1 -c max_connections=500 -c shared_buffers=256MB" \
            -w -t 60 start >/dev/null; then
        echo "PostgreSQL did not start (see below): its tests will be skipped." >&2
        cat "$SKYRALLY_PG_DIR/server.log" >&2
        return 0
    fi
    export SKYRALLY_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port/postgres"
    echo "A throwaway PostgreSQL runs on 127.0.0.1:$port for the server tests."
}

skyrally_stop_postgres() {
    [ -n "$SKYRALLY_PG_DIR" ] || return 0
    if [ -f "$SKYRALLY_PG_DIR/data/postmaster.pid" ]; then
        "${SKYRALLY_PG_RUN[@]}" "$SKYRALLY_PG_BIN/pg_ctl" -D "$SKYRALLY_PG_DIR/data" -m fast -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$SKYRALLY_PG_DIR"
    SKYRALLY_PG_DIR=""
    unset SKYRALLY_TEST_POSTGRES
}
