#!/usr/bin/env bash
# One whole editing session of tarvik-headless under valgrind's memcheck, on
# the sample game: a track chosen, moves, zoom and pan, the lap statistics,
# typed entries, adjust mode, a copy, a fill, the lap animation, then a save
# of the LP files and the exports. Passes only with no memory error, no leak
# and the session ending normally with its files written.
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
before=$(cat "$track/race.lp" | cksum)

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

log="$work/valgrind.log"
status=0
(cd "$work/game/tarvik" &&
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    --track-origins=yes --log-file="$log" \
    "$headless" --keys "$work/session.keys" >"$work/console.txt" 2>"$work/stderr.txt") || status=$?

summary() { grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|still reachable|All heap blocks were freed|total heap usage" "$log" | sed 's/^==[0-9]*== *//'; }
if [ "$status" -ne 0 ]; then
  cat "$log" "$work/stderr.txt" >&2
  echo "valgrind-session: FAILED with status $status" >&2
  exit 1
fi
if ! grep -q "See you soon" "$work/console.txt" || [ ! -s "$track/tarvik/spot1.txt" ] ||
   [ "$(cat "$track/race.lp" | cksum)" = "$before" ]; then
  cat "$work/console.txt" "$work/stderr.txt" >&2
  echo "valgrind-session: FAILED: the session did not end with its files saved" >&2
  exit 1
fi
summary
echo "valgrind-session: a whole session, no memory error, no leak"
