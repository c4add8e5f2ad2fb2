#!/usr/bin/env bash
# Checks the browser build against the native one: every key script of
# docs/scripts on the node tarvik-headless gives the native run's pictures,
# tone log and files byte for byte; the node tarvik-lp demo makes the same
# game; the unit tests pass under node; and the page, in headless Chromium,
# shows the native pictures and saves the native bytes.
#
# usage: [JOBS=n] tools/check-web.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:?usage: tools/check-web.sh NATIVE_BUILD WEB_BUILD}" && pwd)
web=$(cd "${2:?usage: tools/check-web.sh NATIVE_BUILD WEB_BUILD}" && pwd)
for program in "$native/tarvik-lp" "$native/tarvik-headless" "$web/tarvik-lp.js" "$web/tarvik-headless.js" "$web/site/index.html"; do
    [ -f "$program" ] || { echo "check-web: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
failed=0
fail() {
    echo "check-web: $*" >&2
    failed=1
}

"$native/tarvik-lp" demo "$work/native-demo" >/dev/null
node "$web/tarvik-lp.js" demo "$work/web-demo" >/dev/null
if diff -r "$work/native-demo" "$work/web-demo" >/dev/null; then
    echo "tarvik-lp demo: the same game"
else
    fail "tarvik-lp demo under node makes another game than the native one"
fi

# One run of a key script: KIND (native or web), SCRIPT; the game, the
# pictures, the tone log and the status go to $work/KIND/NAME. Both kinds
# run in the one place, $work/run/game, as the console names the game
# directory where the program looked for the game.
run_script() {
    local kind=$1 script=$2 name dir game="$work/run/game" status=0
    name=$(basename "$script" .keys)
    dir="$work/$kind/$name"
    mkdir -p "$dir"
    rm -rf "$work/run"
    mkdir -p "$work/run"
    cp -r "$work/native-demo" "$game"
    while read -r mark word value; do
        [ "$mark" = "#@" ] && [ "$word" = remove ] && rm -f "$game/$value"
    done <"$script"
    if [ "$kind" = native ]; then
        (cd "$game/tarvik" && "$native/tarvik-headless" --keys "$script" --shots "$dir/shots" --tones "$dir/tones" \
            >"$dir/out" 2>"$dir/err") || status=$?
    else
        (cd "$game/tarvik" && node "$web/tarvik-headless.js" --keys "$script" --shots "$dir/shots" --tones "$dir/tones" \
            >"$dir/out" 2>"$dir/err") || status=$?
    fi
    mv "$game" "$dir/game"
    echo "$status" >"$dir/status"
}

for script in "$root"/docs/scripts/*.keys; do
    name=$(basename "$script" .keys)
    run_script native "$script"
    run_script web "$script"
    if diff -r "$work/native/$name" "$work/web/$name" >"$work/$name.diff"; then
        echo "$name.keys: pictures, tones, console and files as native"
    else
        fail "$name.keys differs under node:"
        head -n 20 "$work/$name.diff" >&2
    fi
done

if ctest --test-dir "$web" --output-on-failure -j "${JOBS:-$(nproc)}"; then
    echo "unit tests under node: passed"
else
    fail "unit tests under node failed"
fi

# The page's own tests, and the browser test: Debian's chromium, driven by
# puppeteer-core from npm (which downloads no browser of its own).
missing=()
for p in chromium unzip python3; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -q
    $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
npm_dir="$web/npm"
"$root/tools/npm-test-modules.sh" "$npm_dir" || { fail "npm ci of the page's tests failed"; exit 1; }
if NODE_PATH="$npm_dir/node_modules" TARVIK_NATIVE_BUILD="$native" TARVIK_WEB_BUILD="$web" \
    node --test "$root"/web/tests/*.test.js; then
    echo "the page's tests: passed"
else
    fail "the page's tests failed"
fi

exit $failed
