#!/usr/bin/env bash
# One whole editing session of tarvik-headless under valgrind's memcheck, on
# the sample game: a track chosen, moves, zoom and pan, the lap statistics,
# typed entries, adjust mode, a copy, a fill, the lap animation, then a save
# of the LP files and the exports; then a short second session that loads
# Daytona from its TXT exports, changes a speed and writes them again. Passes only with no
# memory error, no leak and each session ending normally with its files
# written.
#
#   tools/valgrind-session.sh [BUILD_DIR]     (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

command -v valgrind >/dev/null || { echo "valgrind-session: valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
if [ ! -x "$build/tarvik-headless" ] || [ ! -x "$build/tarvik-lp" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target tarvik-headless tarvik-lp
fi
headless=$(cd "$build" && pwd)/tarvik-headless

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tarvik-lp" demo "$work/game" >/dev/null
track="$work/game/tracks/watglen"
before=$(cksum <"$track/race.lp")

cat >"$work/session.keys" <<'KEYS'
q                               # Watkins Glen
PGUP*12 END                     # record 121, the lap statistics
+ + UP UP DOWN - -              # zoom in, pan, zoom out
s "180" ENTER                   # typed speed, coriolis and position
c "0.5" ENTER
p "-3.5" ENTER
TAB [ ]                         # AutoStep, Increase
ALT-S UP UP DOWN ESC            # adjust mode
PGUP*12 INS s RIGHT*40 INS F1 PGUP*2 ENTER   # copy speeds into maxpanic.lp
F9 PGUP*2 DEL s RIGHT*40 DEL "150" ENTER     # fill speeds with 150 mph
ENTER WAIT 1500 ESC             # the lap animation
F10 LEFT*5 END
ESC SPACE                       # exit menu: the LP files, then the exports
KEYS

cat >"$work/exports.keys" <<'KEYS'
e t                             # Daytona, from its TXT exports
PGUP*5 END                      # the lap statistics
s "150" ENTER                   # a typed speed, so that race.txt changes
ESC TAB                         # exit menu: the exports only
KEYS

# Runs tarvik-headless under memcheck with the keys; fails on any error or
# leak, or when the session did not end normally.
session() {
  local name=$1 log="$work/$1.valgrind.log" status=0
  (cd "$work/game/tarvik" &&
    valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
      --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
      --track-origins=yes --log-file="$log" \
      "$headless" --keys "$work/$name.keys" >"$work/$name.console" 2>"$work/$name.stderr") || status=$?
  if [ "$status" -ne 0 ] || ! grep -q "See you soon" "$work/$name.console"; then
    cat "$log" "$work/$name.console" "$work/$name.stderr" >&2
    echo "valgrind-session: $name FAILED with status $status" >&2
    exit 1
  fi
  echo "$name:"
  grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks were freed|total heap usage" \
    "$log" | sed 's/^==[0-9]*== */  /'
}

session session
if [ ! -s "$track/tarvik/spot1.txt" ] || [ "$(cksum <"$track/race.lp")" = "$before" ]; then
  echo "valgrind-session: FAILED: the session did not save its files" >&2
  exit 1
fi
daytona="$work/game/tracks/daytona/tarvik/race.txt"
exported=$(cksum <"$daytona")
session exports
# A save writes only the files whose bytes change: race.txt, with its new speed.
if [ "$(cksum <"$daytona")" = "$exported" ]; then
  echo "valgrind-session: FAILED: the changed export was not written again" >&2
  exit 1
fi
echo "valgrind-session: two whole sessions, no memory error, no leak"
