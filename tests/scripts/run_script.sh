#!/bin/bash
# Runs one script through the real skyrally binary and checks what it did against the
# expectations written in the script's own header, lines beginning "#> " (comments to the game):
#
#   #> args: --seed 3 --offline    more options for skyrally (always: --headless --script)
#   #> exit: 1                     the exit code (default 0)
#   #> stdout: {"key":...}         standard output, line by line; without any, it must stay empty
#   #> stderr: x.script:4: ...     a line that standard error must hold (any number of these)
#   #> png: shot.png               a file the run must write, a PNG
#   #> repeat                      run it twice: both runs must give the same output, byte for byte
#   #> needs: sdl                  skipped (exit 77) in a build without SDL
#   #> data-dir                    a fresh data directory instead of --no-data
#   #> remote-settings: {"k": 1}   these server values of the remote settings (--remote-settings)
#
# The run happens in an empty temporary folder holding a copy of the script, so messages name it
# by its bare file name and files it writes land there.
#
# Usage: run_script.sh SKYRALLY SCRIPT WITH_SDL(ON|OFF)
set -u

binary=$(realpath "$1")
script=$(realpath "$2")
with_sdl=${3:-ON}
name=$(basename "$script")

header() { sed -n "s/^#> $1\(: \{0,1\}\)//p" "$script"; }
has() { grep -q "^#> $1\$" "$script"; }

if has "needs: sdl" && [ "$with_sdl" != "ON" ]; then
    echo "skipped: $name needs a build with SDL"
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/skyrally-script-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/$name"
# Nothing of the user's own data is ever touched, whatever a script asks.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
# The texts a script expects and taps are English ones, whatever language this desktop speaks; a
# script about another language says so with --language in its args.
export LC_ALL=C.UTF-8
unset LC_MESSAGES LANG

read -r -a args <<<"$(header args)"
data=(--no-data)
if has "data-dir"; then data=(--data-dir "$work/data"); fi
settings=$(header remote-settings)
if [ -n "$settings" ]; then
    printf '%s\n' "$settings" >"$work/remote_settings.json"
    args+=(--remote-settings remote_settings.json)
fi
want_exit=$(header exit)
want_exit=${want_exit:-0}

run() {  # run N: writes $work/out.N and $work/err.N, returns the exit code
    rm -rf "$work/data"
    (cd "$work" && "$binary" --headless --script "$name" "${data[@]}" "${args[@]}" >"out.$1" 2>"err.$1")
}

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

run 1
code=$?
if [ "$code" != "$want_exit" ]; then fail "exit code $code, expected $want_exit"; fi

header stdout >"$work/want.out"
if ! cmp -s "$work/want.out" "$work/out.1"; then
    fail "standard output differs from the script's #> stdout lines:"
    diff "$work/want.out" "$work/out.1"
fi

while IFS= read -r line; do
    grep -qxF -- "$line" "$work/err.1" || fail "standard error lacks the line: $line"
done < <(header stderr)

while IFS= read -r file; do
    if [ ! -f "$work/$file" ]; then
        fail "no file $file was written"
    elif [ "$(head -c 8 "$work/$file" | od -An -tx1 | tr -d ' \n')" != "89504e470d0a1a0a" ]; then
        fail "$file is not a PNG"
    fi
done < <(header png)

if has "repeat"; then
    run 2
    cmp -s "$work/out.1" "$work/out.2" || fail "a second run wrote another standard output"
    cmp -s "$work/err.1" "$work/err.2" || fail "a second run wrote another standard error"
fi

if [ "$failed" != 0 ]; then
    echo "--- standard error of the run:"
    cat "$work/err.1"
    exit 1
fi
echo "ok: $name"
