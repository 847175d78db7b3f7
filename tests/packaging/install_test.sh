#!/bin/bash
# Installs the build into a temporary root (cmake --install with DESTDIR) and runs the installed
# programs from there, away from the checkout: the game must play from its installed data, the
# server must serve, and the installed desktop entry, metainfo and man pages must be well formed.
#
# Usage: install_test.sh BUILD_DIR PREFIX VERSION WITH_SDL(ON|OFF)
set -u

build=$(realpath "$1")
prefix=$2
version=$3
with_sdl=${4:-ON}

root=$(mktemp -d "${TMPDIR:-/tmp}/skyrally-install-XXXXXX")
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
export HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share"
mkdir -p "$HOME"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

if ! DESTDIR="$root/dest" cmake --install "$build" --prefix "$prefix" >"$root/install.log" 2>&1; then
    cat "$root/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
dest=$root/dest$prefix
bin=$dest/bin

need=(bin/skyrally bin/skyrally-server
      share/skyrally/assets/strings/TovanaLocalization.json share/skyrally/assets/data/skin_items.json
      share/man/man6/skyrally.6.gz share/man/man1/skyrally-server.1.gz
      lib/systemd/system/skyrally-server.service)
if [ "$with_sdl" = ON ]; then
    need+=(share/applications/skyrally.desktop share/metainfo/skyrally.metainfo.xml)
    for size in 16 22 24 32 48 64 128 256 512; do
        need+=("share/icons/hicolor/${size}x${size}/apps/skyrally.png")
    done
fi
for f in "${need[@]}"; do
    [ -s "$dest/$f" ] || fail "not installed: $prefix/$f"
done

# Each icon is a PNG of its size, with an alpha channel (colour type 6) for the rounded corners.
if [ "$with_sdl" = ON ]; then
    for size in 16 22 24 32 48 64 128 256 512; do
        png=$dest/share/icons/hicolor/${size}x${size}/apps/skyrally.png
        [ -s "$png" ] || continue
        header=$(od -An -tx1 -j12 -N14 "$png" | tr -d ' \n')
        want=$(printf '49484452%08x%08x0806' "$size" "$size")
        [ "$header" = "$want" ] || fail "$png is not a ${size}x${size} RGBA PNG (IHDR $header)"
    done
fi

# The service names the installed program and an environment file that was installed with it.
unit=$dest/lib/systemd/system/skyrally-server.service
if [ -s "$unit" ]; then
    exec_path=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
    env_path=$(sed -n 's/^EnvironmentFile=-\{0,1\}//p' "$unit")
    [ "$exec_path" = "$prefix/bin/skyrally-server" ] || fail "the unit starts '$exec_path'"
    [ -s "$root/dest$env_path" ] || fail "the unit's environment file $env_path is not installed"
    grep -q '^SKYRALLY_DB=' "$root/dest$env_path" || fail "$env_path does not set SKYRALLY_DB"
    grep -q -- '--db ${SKYRALLY_DB}' "$unit" || fail "the unit does not take --db from SKYRALLY_DB"
    for key in 'User=skyrally-server' 'StateDirectory=skyrally-server' 'Restart=on-failure'; do
        grep -qx "$key" "$unit" || fail "the unit lacks $key"
    done
fi

for program in skyrally skyrally-server; do
    got=$("$bin/$program" --version 2>&1)
    [ "$got" = "$program $version" ] || fail "$program --version says '$got', expected '$program $version'"
done

# A match from the installed copy, run from a folder that holds no assets: the data comes from
# the installed share/skyrally, not from the checkout the build was made in.
mkdir -p "$root/run"
(cd "$root/run" && "$bin/skyrally" --headless --matches 1 --no-data --seed 5 --log-level debug \
    >"$root/match.out" 2>"$root/match.err")
code=$?
[ "$code" = 0 ] || fail "installed skyrally --headless --matches 1 exited $code: $(tail -n 5 "$root/match.err")"
grep -q '^{"seed":5,' "$root/match.out" || fail "no match line from the installed game: $(head -c 300 "$root/match.out")"
grep -qF "Assets from $dest/share/skyrally/assets" "$root/match.err" ||
    fail "the installed game did not read its installed assets: $(grep -m1 'Assets from' "$root/match.err")"
if grep -q "unknown resource\|is missing\|does not parse" "$root/match.err"; then
    fail "the installed game missed data: $(grep -m3 'unknown resource\|is missing\|does not parse' "$root/match.err")"
fi

# The installed server serves from a store in the temporary root, and the installed game plays a
# match against it.
(cd "$root/run" && exec "$bin/skyrally-server" --listen 127.0.0.1:0 --db "sqlite:$root/server.db" \
    --log-level warn >"$root/server.out" 2>"$root/server.err") &
server_pid=$!
url=""
for _ in $(seq 1 300); do
    url=$(sed -n 's/^skyrally-server listening on \(http:.*\)$/\1/p' "$root/server.out")
    [ -n "$url" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$url" ]; then
    fail "the installed server did not start: $(tail -n 5 "$root/server.err")"
else
    hostport=${url#http://}
    if exec 3<>"/dev/tcp/${hostport%:*}/${hostport##*:}"; then
        printf 'GET /v1/health HTTP/1.1\r\nHost: %s\r\nConnection: close\r\n\r\n' "$hostport" >&3
        health=$(cat <&3)
        exec 3<&-
        grep -q '"ok":true' <<<"$health" || fail "the installed server's health answer: $health"
    else
        fail "cannot connect to the installed server at $hostport"
    fi
    (cd "$root/run" && "$bin/skyrally" --headless --matches 1 --no-data --seed 6 --services-url "$url" \
        >"$root/online.out" 2>"$root/online.err")
    code=$?
    [ "$code" = 0 ] || fail "a match against the installed server exited $code: $(tail -n 5 "$root/online.err")"
    grep -q '^{"seed":6,' "$root/online.out" || fail "no match line from the online match"
    kill -TERM "$server_pid"
    wait "$server_pid"
    code=$?
    server_pid=""
    [ "$code" = 0 ] || fail "the installed server exited $code on SIGTERM: $(tail -n 5 "$root/server.err")"
fi

# The freedesktop and AppStream checks, where their tools are installed (scripts/test installs them).
if [ "$with_sdl" = ON ]; then
    if command -v desktop-file-validate >/dev/null; then
        out=$(desktop-file-validate "$dest/share/applications/skyrally.desktop" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate: $out"
    else
        echo "desktop-file-validate is not installed: the desktop entry is not checked"
    fi
    if command -v appstreamcli >/dev/null; then
        # The component keeps the plain id the desktop entry has until the project has a domain
        # of its own for a reverse-DNS one; every other finding fails.
        out=$(appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info \
            "$dest/share/metainfo/skyrally.metainfo.xml" 2>&1) || fail "appstreamcli validate: $out"
    else
        echo "appstreamcli is not installed: the metainfo is not checked"
    fi
fi
if command -v man >/dev/null; then
    for page in share/man/man6/skyrally.6.gz share/man/man1/skyrally-server.1.gz; do
        [ -s "$dest/$page" ] || continue
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$dest/$page" 2>&1 >/dev/null)
        [ -z "$out" ] || fail "man $page: $out"
    done
fi

[ "$failed" = 0 ] && echo "the installed copy works"
exit "$failed"
