#!/bin/sh
# Installs the npm modules of the page's tests (web/tests/package-lock.json:
# puppeteer-core, which drives Debian's chromium and downloads no browser,
# and pngjs) into DIR/node_modules, unless they are there already from the
# same lock file.
#
# usage: tools/npm-test-modules.sh DIR
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:?usage: tools/npm-test-modules.sh DIR}
mkdir -p "$dir"
if ! cmp -s "$root/web/tests/package-lock.json" "$dir/package-lock.json" || [ ! -d "$dir/node_modules" ]; then
    cp "$root/web/tests/package.json" "$root/web/tests/package-lock.json" "$dir/"
    (cd "$dir" && npm ci --no-audit --no-fund)
fi
