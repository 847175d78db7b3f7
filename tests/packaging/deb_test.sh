#!/bin/bash
# Builds the two .deb packages with scripts/package (a Release build of their own in build/package)
# and checks them with dpkg-deb the way apt and a software centre will read them: the control
# fields and their dependencies, the file lists, the maintainer scripts, and the packaged game
# playing a match from an unpacked copy, where only its own data can be found.
#
# Usage: deb_test.sh SOURCE_DIR VERSION
set -u

source_dir=$(realpath "$1")
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/skyrally-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

if ! "$source_dir/scripts/package" >"$work/package.log" 2>&1; then
    tail -n 40 "$work/package.log"
    echo "FAIL: scripts/package"
    exit 1
fi
game=$source_dir/build/package/skyrally_${version}_amd64.deb
server=$source_dir/build/package/skyrally-server_${version}_amd64.deb
for deb in "$game" "$server"; do
    [ -f "$deb" ] || { echo "FAIL: scripts/package made no $(basename "$deb"):"; cat "$work/package.log"; exit 1; }
done

field() { dpkg-deb -f "$1" "$2"; }
# Each package name in its Depends (versions aside).
depends() { field "$1" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//; s/ *$//'; }

check_control() {  # deb package section depends...
    local deb=$1 name=$2 section=$3
    shift 3
    [ "$(field "$deb" Package)" = "$name" ] || fail "$name: Package is '$(field "$deb" Package)'"
    [ "$(field "$deb" Version)" = "$version" ] || fail "$name: Version is '$(field "$deb" Version)'"
    [ "$(field "$deb" Architecture)" = amd64 ] || fail "$name: Architecture is '$(field "$deb" Architecture)'"
    [ "$(field "$deb" Section)" = "$section" ] || fail "$name: Section is '$(field "$deb" Section)'"
    [ -n "$(field "$deb" Maintainer)" ] || fail "$name: no Maintainer"
    [ -n "$(field "$deb" Description)" ] || fail "$name: no Description"
    local have
    have=$(depends "$deb")
    for dep in "$@"; do
        grep -qx "$dep" <<<"$have" || fail "$name: Depends lacks $dep (it has: $(field "$deb" Depends))"
    done
    # A sanitized build packaged by mistake would drag the sanitizer runtimes in.
    if grep -q '^libasan\|^libubsan' <<<"$have"; then fail "$name: depends on a sanitizer runtime"; fi
}
check_control "$game" skyrally games libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 \
    libsdl2-image-2.0-0 libbox2d2 libcurl4 libsqlite3-0 fonts-dejavu-core
check_control "$server" skyrally-server net libc6 libstdc++6 libpqxx-6.4 libsodium23 libsqlite3-0 adduser
# The server links no SDL and nothing of the game's window.
if depends "$server" | grep -q 'sdl\|box2d'; then fail "skyrally-server depends on $(depends "$server" | grep 'sdl\|box2d')"; fi

files() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's#^\./#/#'; }
files "$game" >"$work/game.files"
files "$server" >"$work/server.files"
need_game=(/usr/bin/skyrally /usr/share/applications/skyrally.desktop /usr/share/metainfo/skyrally.metainfo.xml
           /usr/share/man/man6/skyrally.6.gz)
for size in 16 22 24 32 48 64 128 256 512; do need_game+=("/usr/share/icons/hicolor/${size}x${size}/apps/skyrally.png"); done
# Every shipped data file of the checkout.
while IFS= read -r f; do need_game+=("/usr/share/skyrally/${f#"$source_dir"/}"); done < <(find "$source_dir/assets" -type f)
for f in "${need_game[@]}"; do grep -qxF "$f" "$work/game.files" || fail "skyrally lacks $f"; done
for f in /usr/bin/skyrally-server /usr/lib/systemd/system/skyrally-server.service /etc/default/skyrally-server \
         /usr/share/man/man1/skyrally-server.1.gz; do
    grep -qxF "$f" "$work/server.files" || fail "skyrally-server lacks $f"
done
# Each file in one package only, so both install side by side.
dup=$(sort "$work/game.files" "$work/server.files" | grep -v '/$' | uniq -d)
[ -z "$dup" ] || fail "in both packages: $dup"
if dpkg-deb -c "$game" | awk '{print $2}' | grep -qv '^root/root$'; then fail "skyrally has files not owned by root"; fi

# The server's maintainer scripts: its settings are a conffile, and the scripts are executable
# shell that parses.
dpkg-deb -e "$server" "$work/server.control"
[ "$(cat "$work/server.control/conffiles" 2>/dev/null)" = /etc/default/skyrally-server ] ||
    fail "skyrally-server's conffiles: $(cat "$work/server.control/conffiles" 2>&1)"
for script in postinst prerm postrm; do
    f=$work/server.control/$script
    [ -x "$f" ] || { fail "skyrally-server has no executable $script"; continue; }
    sh -n "$f" || fail "skyrally-server's $script does not parse"
done
grep -q 'adduser --system' "$work/server.control/postinst" || fail "postinst makes no system user"
grep -q 'rm -rf /var/lib/skyrally-server' "$work/server.control/postrm" || fail "postrm purges no data"

# The unpacked game plays from its own files: no checkout to fall back on in a packaged build.
dpkg-deb -x "$game" "$work/root"
dpkg-deb -x "$server" "$work/root"
for program in skyrally skyrally-server; do
    got=$("$work/root/usr/bin/$program" --version 2>&1)
    [ "$got" = "$program $version" ] || fail "packaged $program --version says '$got'"
done
(cd "$work" && "$work/root/usr/bin/skyrally" --headless --matches 1 --no-data --seed 3 --log-level debug \
    >"$work/match.out" 2>"$work/match.err") || fail "the packaged game failed a match: $(tail -n 5 "$work/match.err")"
grep -q '^{"seed":3,' "$work/match.out" || fail "no match line from the packaged game"
grep -qF "Assets from $work/root/usr/share/skyrally/assets" "$work/match.err" ||
    fail "the packaged game read '$(grep -m1 'Assets from' "$work/match.err")'"
if grep -qF "$source_dir" "$work/root/usr/bin/skyrally"; then fail "the packaged game holds the path of the checkout"; fi

# The changelog's newest entry is this version too.
for pkg in skyrally skyrally-server; do
    log=$work/root/usr/share/doc/$pkg/changelog.gz
    [ -s "$log" ] || { fail "$pkg has no changelog"; continue; }
    first=$(gzip -dc "$log" | head -n 1)
    [ "$first" = "skyrally ($version) bookworm; urgency=medium" ] || fail "$pkg's changelog starts '$first'"
done

# The metainfo: its newest release is this version, and each screenshot is a picture of docs/
# at the size it states.
metainfo=$work/root/usr/share/metainfo/skyrally.metainfo.xml
newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | sed 's/.*="//; s/"$//')
[ "$newest" = "$version" ] || fail "the metainfo's newest release is '$newest', the package is $version"
shots=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo")
[ -n "$shots" ] || fail "the metainfo shows no screenshot"
while IFS= read -r image; do
    [ -n "$image" ] || continue
    file=$(sed 's#.*/\([^/<]*\)</image>#\1#' <<<"$image")
    w=$(sed -n 's/.*width="\([0-9]*\)".*/\1/p' <<<"$image")
    h=$(sed -n 's/.*height="\([0-9]*\)".*/\1/p' <<<"$image")
    png=$source_dir/docs/$file
    [ -f "$png" ] || { fail "the screenshot $file is not in docs/"; continue; }
    got=$(od -An -tx1 -j16 -N8 "$png" | tr -d ' \n')
    [ "$got" = "$(printf '%08x%08x' "$w" "$h")" ] || fail "docs/$file is not ${w}x${h}"
done <<<"$shots"
if command -v appstreamcli >/dev/null; then
    out=$(appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info "$metainfo" 2>&1) ||
        fail "appstreamcli validate: $out"
fi
if command -v desktop-file-validate >/dev/null; then
    out=$(desktop-file-validate "$work/root/usr/share/applications/skyrally.desktop" 2>&1)
    [ -z "$out" ] || fail "desktop-file-validate: $out"
fi

[ "$failed" = 0 ] && echo "the packages hold what they should: $(basename "$game") $(basename "$server")"
exit "$failed"
