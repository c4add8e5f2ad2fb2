#!/bin/sh
# Makes the pictures of the manual: each key script of docs/scripts runs in
# tarvik-headless on a fresh sample game, and the picture its SHOT takes
# becomes docs/pictures/<script name>.png; the browser test of the HTML
# report takes docs/browser/report-index.png and report-track.png.
#
# usage: tools/make-docs.sh BUILD_DIR
#
# Lines of a script beginning with "#@" set up its run (the key script reads
# them as comments):
#   #@ status N     the exit status the run must end with (default 3: the
#                   keys run out on purpose)
#   #@ remove FILE  delete FILE of the sample game first (relative to the
#                   game directory)
set -eu

build=${1:?usage: tools/make-docs.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
lp="$build/tarvik-lp"
headless="$build/tarvik-headless"
for program in "$lp" "$headless"; do
    [ -x "$program" ] || { echo "make-docs: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$root/docs/pictures"

status=0
for script in "$root"/docs/scripts/*.keys; do
    name=$(basename "$script" .keys)
    game="$work/$name/game"
    shots="$work/$name/shots"
    mkdir -p "$work/$name"
    "$lp" demo "$game" >/dev/null
    [ -d "$game/tarvik" ] || { echo "make-docs: tarvik-lp demo made no sample game" >&2; exit 1; }

    expected=3
    while read -r mark word value; do
        [ "$mark" = "#@" ] || continue
        case "$word" in
            status) expected=$value ;;
            remove) rm -f "$game/$value" ;;
            *) echo "make-docs: $name.keys: unknown set-up \"$word\"" >&2; exit 1 ;;
        esac
    done <"$script"

    set +e
    (cd "$game/tarvik" && "$headless" --keys "$script" --shots "$shots" >/dev/null 2>"$work/$name/err")
    got=$?
    set -e
    if [ "$got" != "$expected" ]; then
        echo "make-docs: $name.keys ended with status $got, not $expected" >&2
        cat "$work/$name/err" >&2
        status=1
        continue
    fi
    if [ ! -f "$shots/shot-001.png" ] || [ -f "$shots/shot-002.png" ]; then
        echo "make-docs: $name.keys must take exactly one SHOT" >&2
        status=1
        continue
    fi
    cp "$shots/shot-001.png" "$root/docs/pictures/$name.png"
    echo "docs/pictures/$name.png"
done

# The pictures of the HTML report come from its browser test, which takes
# them in Debian's chromium, headless, as CI checks the report there.
if command -v chromium >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
    "$root/tools/npm-test-modules.sh" "$build/npm" >/dev/null
    mkdir -p "$root/docs/browser"
    if NODE_PATH="$build/npm/node_modules" TARVIK_NATIVE_BUILD="$build" TARVIK_REPORT_PICTURES="$root/docs/browser" \
        node --test "$root/web/tests/report.test.js" >"$work/report-test" 2>&1; then
        echo "docs/browser/report-index.png"
        echo "docs/browser/report-track.png"
    else
        echo "make-docs: the report's browser test failed:" >&2
        cat "$work/report-test" >&2
        status=1
    fi
else
    echo "make-docs: no chromium or npm here; docs/browser keeps the report's pictures it has" >&2
fi
exit $status
