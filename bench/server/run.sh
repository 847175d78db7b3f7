#!/usr/bin/env bash
# The server benchmark: skyrally-loadgen against a local skyrally-server, on SQLite and on a
# throwaway PostgreSQL, at 50 and 200 simulated players, each for a bounded time on a fresh
# database. Builds the optimised preset first. Not a test: it prints figures (and fails only
# when a check of lost or wrongly stored data fails).
#
#   bench/server/run.sh [SECONDS] [PLAYER COUNTS...]     # default: 20 s, 50 and 200 players
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/setup.sh
source scripts/lib/postgres.sh
skyrally_ensure_packages
skyrally_configure bench
cmake --build --preset bench --target skyrally-server skyrally-loadgen -j6 >/dev/null

SECONDS_EACH=${1:-20}
shift || true
COUNTS=("$@")
[ ${#COUNTS[@]} -gt 0 ] || COUNTS=(50 200)
BIN=build/bench
WORK=$(mktemp -d "${TMPDIR:-/tmp}/skyrally-bench-XXXXXX")
SERVER_PID=""
cleanup() {
    if [ -n "$SERVER_PID" ]; then kill "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
    skyrally_stop_postgres
    rm -rf "$WORK"
}
trap cleanup EXIT
skyrally_start_postgres
trap cleanup EXIT  # skyrally_start_postgres set its own

run() {  # backend, players, db url
    local backend=$1 players=$2 db=$3
    "$BIN/skyrally-server" --listen 127.0.0.1:0 --db "$db" --log-level warn \
        >"$WORK/server.out" 2>"$WORK/server.err" &
    SERVER_PID=$!
    for _ in $(seq 1 200); do grep -q listening "$WORK/server.out" 2>/dev/null && break; sleep 0.05; done
    local url
    url=$(grep -o 'http://[0-9.:]*' "$WORK/server.out")
    echo "== $backend, $players players, ${SECONDS_EACH} s"
    "$BIN/bench/skyrally-loadgen" --url "$url" --players "$players" --seconds "$SECONDS_EACH" | tee "$WORK/load.out"
    # The server's own CPU per request (user + system, set-up included): a figure that other load
    # on the machine does not change much, unlike requests per second and latency.
    local ticks requests
    ticks=$(awk '{print $14 + $15}' "/proc/$SERVER_PID/stat")
    requests=$(grep -o '[0-9]* requests,' "$WORK/load.out" | grep -o '[0-9]*')
    awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" -v r="$requests" \
        'BEGIN { printf "server CPU %.3f ms per request; machine load average %s\n", t / hz * 1000 / r, "'"$(cut -d' ' -f1 /proc/loadavg)"'" }'
    kill "$SERVER_PID"
    wait "$SERVER_PID" || true
    SERVER_PID=""
}

for n in "${COUNTS[@]}"; do
    rm -f "$WORK"/bench.db*
    run SQLite "$n" "sqlite:$WORK/bench.db"
done
if [ -n "${SKYRALLY_TEST_POSTGRES:-}" ]; then
    for n in "${COUNTS[@]}"; do
        db="bench_${n}_$RANDOM"
        psql "$SKYRALLY_TEST_POSTGRES" -qAtc "CREATE DATABASE $db" >/dev/null
        run PostgreSQL "$n" "${SKYRALLY_TEST_POSTGRES%/postgres}/$db"
    done
else
    echo "PostgreSQL is not available: its runs are skipped."
fi
