#!/usr/bin/env bash
# Tries the Windows programs under wine against the Linux build of the same
# tree: the test programs that start no processes, and the three programs of
# the zip side by side with their Linux twins, whose files must come out the
# same, byte for byte. tarvik.exe runs unzipped into a game's tarvik folder,
# as the manual tells a user to install it.
#
# usage: tools/check-windows.sh LINUX_BUILD WINDOWS_BUILD
#
# Needs wine, Xvfb and xdotool. Works in a fresh wine prefix and a display of
# its own, both removed at the end.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
lin=$(cd "${1:?usage: tools/check-windows.sh LINUX_BUILD WINDOWS_BUILD}" && pwd)
win=$(cd "${2:?usage: tools/check-windows.sh LINUX_BUILD WINDOWS_BUILD}" && pwd)
for program in "$lin/tarvik-lp" "$lin/tarvik-headless"; do
    [ -x "$program" ] || { echo "check-windows: $program is not built" >&2; exit 1; }
done
zip=$(ls "$win"/tarvik-*-windows-x64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "check-windows: no zip in $win (make windows)" >&2; exit 1; }
for tool in wine wineserver Xvfb xdotool unzip; do
    command -v "$tool" >/dev/null || { echo "check-windows: needs $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-wine.XXXXXX")
xvfb=""
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No offer to install Mono or Gecko: a dialog nobody answers.
export WINEDLLOVERRIDES="mscoree,mshtml="
# No audio device here; SDL's silent driver stands in, on Linux as on Windows.
export SDL_AUDIODRIVER=dummy

failures=0
pass() { echo "  ok: $*"; }
fail() {
    echo "  FAILED: $*" >&2
    failures=$((failures + 1))
}
same_tree() {  # same_tree WHAT A B
    if diff -r "$2" "$3" >"$work/diff" 2>&1; then pass "$1"; else fail "$1"; head -n 20 "$work/diff" >&2; fi
}
same_file() {  # same_file WHAT A B
    if cmp -s "$2" "$3"; then pass "$1"; else fail "$1 ($2 and $3 differ)"; fi
}

# A display of its own for every wine step: wine keeps the display its
# server started with, and a window needs one.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "check-windows: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

started=$SECONDS
wine wineboot --init >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log" >&2; exit 1; }
wineserver -w
echo "check-windows: wine prefix made in $((SECONDS - started)) s"

# A call whose return address is a jump to itself (GCC's form of a loop
# that never moves on, placed after a call that does not return): wine's
# unwinder follows that jump for ever when an exception passes there.
echo "== return addresses"
for program in "$win"/*.exe; do
    found=$(x86_64-w64-mingw32-objdump -d --no-show-raw-insn "$program" | awk '
        /^[0-9a-f]+ <.*>:$/ { fn = $2 }
        $2 == "call" { after_call = 1; next }
        after_call && $2 == "jmp" && $1 == $3 ":" { print fn }
        { after_call = 0 }' | head -n 3 || true)
    if [ -n "$found" ]; then fail "$(basename "$program"): a call returns onto a jump to itself in $(echo $found)"; fi
done
[ "$failures" -eq 0 ] && pass "no call returns onto a jump to itself"

echo "== test programs under wine"
for test in "$win"/test_*.exe; do
    name=$(basename "$test" .exe)
    if (cd "$work" && timeout 600 wine "$test" --gtest_brief=1 >"$work/$name.log" 2>&1); then
        pass "$name"
    else
        fail "$name"
        tail -n 40 "$work/$name.log" >&2
    fi
done

# The programs as the zip gives them: at its top, beside the README.
unzip -q "$zip" -d "$work/zip"
for program in tarvik.exe tarvik-lp.exe tarvik-headless.exe README.md docs/manual.md; do
    [ -f "$work/zip/$program" ] || fail "the zip has no $program at its top"
done
exe="$work/zip"

echo "== tarvik-lp"
"$lin/tarvik-lp" demo "$work/lin/demo" >/dev/null
wine "$exe/tarvik-lp.exe" demo "$work/win/demo" >/dev/null
same_tree "demo makes the same game" "$work/lin/demo" "$work/win/demo"

track=tracks/daytona
records=$("$lin/tarvik-lp" info "$work/lin/demo/$track/race.lp" | sed -n 's/^count field: //p')
mkdir -p "$work/lin/out" "$work/win/out"
for lp in "$work/lin/demo/$track"/*.lp; do
    name=$(basename "$lp" .lp)
    for format in txt csv json; do
        "$lin/tarvik-lp" export "$lp" --format "$format" >"$work/lin/out/$name.$format"
        (cd "$work/win/demo/$track" && wine "$exe/tarvik-lp.exe" export "$name.lp" --format "$format") >"$work/win/out/$name.$format"
    done
    "$lin/tarvik-lp" export "$lp" -o "$work/lin/out/$name-o.txt"
    (cd "$work/win/demo" && wine "$exe/tarvik-lp.exe" export "$track\\$name.lp" -o "..\\out\\$name-o.txt")
done
for txt in "$work/lin/demo/$track/tarvik"/*.txt; do
    name=$(basename "$txt" .txt)
    "$lin/tarvik-lp" import "$txt" -n "$records" -o "$work/lin/out/$name-imported.lp"
    wine "$exe/tarvik-lp.exe" import "$work/win/demo/$track/tarvik/$name.txt" -n "$records" -o "$work/win/out/$name-imported.lp"
done
same_tree "export as txt, csv and json, import of each export" "$work/lin/out" "$work/win/out"
same_file "export to standard output gives the file of -o" "$work/win/out/race.txt" "$work/win/out/race-o.txt"

# run_headless BUILD_SIDE GAME KEYS OUT: tarvik-headless in GAME/tarvik with
# its shots and tone log in OUT; OUT/status holds its exit status.
run_headless() {
    local side=$1 game=$2 keys=$3 out=$4 status=0
    mkdir -p "$out"
    if [ "$side" = lin ]; then
        (cd "$game/tarvik" && "$lin/tarvik-headless" --keys "$keys" --shots "$out/shots" --tones "$out/tones.txt") \
            >"$out/console" 2>/dev/null || status=$?
    else
        (cd "$game/tarvik" && wine "$exe/tarvik-headless.exe" --keys "$keys" --shots "$out/shots" --tones "$out/tones.txt") \
            >"$out/console.crlf" 2>/dev/null || status=$?
        tr -d '\r' <"$out/console.crlf" >"$out/console"
        rm "$out/console.crlf"
    fi
    echo "$status" >"$out/status"
}

echo "== tarvik-headless on the manual's key scripts"
for script in "$root"/docs/scripts/*.keys; do
    name=$(basename "$script" .keys)
    for side in lin win; do
        game="$work/$side/games/$name"
        mkdir -p "$work/$side/games"
        cp -r "$work/$side/demo" "$game"
        sed -n 's/^#@ remove //p' "$script" | while read -r file; do rm -f "$game/$file"; done
        run_headless "$side" "$game" "$script" "$work/$side/runs/$name"
    done
done
same_tree "screenshots, tone logs, console text and exit status of every script" "$work/lin/runs" "$work/win/runs"
same_tree "every game directory after its script" "$work/lin/games" "$work/win/games"

echo "== a session that saves"
keys="$work/save.keys"
# Bristol's speeds over 20 records set to 150, then both saved: the LP files
# replaced, the exports written into a new directory.
cat >"$keys" <<'EOF'
b PGUP*3 DEL s RIGHT*20 DEL "150" ENTER SHOT
ESC SPACE
EOF
for side in lin win; do
    cp -r "$work/$side/demo" "$work/$side/saved"
    run_headless "$side" "$work/$side/saved" "$keys" "$work/$side/save-run"
done
same_tree "the files a saving session writes" "$work/lin/saved" "$work/win/saved"
same_tree "its screenshot and console" "$work/lin/save-run" "$work/win/save-run"
if cmp -s "$work/lin/saved/tracks/bristol/race.lp" "$work/lin/demo/tracks/bristol/race.lp" ||
    [ ! -f "$work/lin/saved/tracks/bristol/tarvik/race.txt" ]; then
    fail "the saving session saved nothing"
fi

# The id of the window of tarvik.exe, waited for up to 30 s; empty when none
# opens. Found by its class and its size (wine has windows of the class that
# show nothing): its title names the game directory in UTF-8, which xdotool's
# search by name cannot read.
tarvik_window() {
    local w width height
    for _ in $(seq 120); do
        for w in $(xdotool search --classname '^tarvik' 2>/dev/null || true); do
            eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')" || continue
            width=${WIDTH:-0} height=${HEIGHT:-0}
            if [ "$width" -ge 640 ] && [ "$height" -ge 480 ]; then
                echo "$w"
                return
            fi
        done
        sleep 0.25
    done
}

# window_shot GAME KEYS... : tarvik.exe in GAME/tarvik, from a fresh wine
# server with the display set; the keys typed, then F12 until the screenshot
# shows the state of docs/scripts/editor.keys, as tarvik-headless shot it.
window_shot() {
    local game=$1 want=$2 w="" shot="" attempt
    shift 2
    wineserver -k 2>/dev/null || true
    wineserver -w
    unzip -qo "$zip" -d "$game/tarvik"
    (cd "$game/tarvik" && exec wine tarvik.exe) >"$work/window.out" 2>"$work/window.err" &
    local pid=$!
    w=$(tarvik_window)
    if [ -z "$w" ]; then
        fail "tarvik.exe opened no window"
        cat "$work/window.err" >&2
        kill "$pid" 2>/dev/null || true
        return
    fi
    xdotool windowfocus --sync "$w" >/dev/null 2>&1 || true
    for key in "$@"; do xdotool key --delay 20 "$key"; done
    # The window takes the keys in real time: the editor is there once the
    # loading pauses are over.
    for attempt in $(seq 60); do
        xdotool key F12
        sleep 0.5
        shot=$(printf '%s/tarvik/tarvik-%03d.png' "$game" "$attempt")
        cmp -s "$shot" "$want" && break
        shot=""
    done
    xdotool key Escape
    sleep 0.3
    xdotool key Escape
    local ended=""
    for _ in $(seq 80); do
        kill -0 "$pid" 2>/dev/null || { ended=yes; break; }
        sleep 0.25
    done
    if [ -n "$shot" ]; then pass "F12 in the window of $(basename "$(dirname "$game")")/$(basename "$game") saves the headless shot"
    else fail "no F12 screenshot of tarvik.exe equals the headless one (see $game/tarvik)"; fi
    if [ -n "$ended" ] && tr -d '\r' <"$work/window.out" | grep -qx 'See you soon...'; then
        pass "ESC ESC leaves, the farewell on the console it was given"
    else
        fail "tarvik.exe did not leave with its farewell on standard output"
        kill "$pid" 2>/dev/null || true
    fi
}

editor_shot="$work/lin/runs/editor/shots/shot-001.png"
editor_keys=(q $(printf 'Prior %.0s' $(seq 12)) End)

echo "== tarvik.exe in a window under Xvfb"
cp -r "$work/win/demo" "$work/win/window"
window_shot "$work/win/window" "$editor_shot" "${editor_keys[@]}"

echo "== a game under a folder of a non-ASCII name"
folder="$work/win/Spiéle Трасса"
mkdir -p "$folder"
# Named as Windows names it: a drive, '\' between the names.
wine "$exe/tarvik-lp.exe" demo "$(winepath -w "$folder/game")" >/dev/null
same_tree "tarvik-lp demo in it, by its Windows path" "$work/lin/demo" "$folder/game"
run_headless win "$folder/game" "$root/docs/scripts/editor.keys" "$folder/run"
same_file "tarvik-headless shoots in it" "$editor_shot" "$folder/run/shots/shot-001.png"
# Started from elsewhere with --game, the game named as Windows names it.
printf 'SHOT ESC SPACE\n' >"$work/direct.keys"
(cd "$work" && "$lin/tarvik-headless" --game "$work/lin/demo" --track daytona --lp --keys direct.keys \
    --shots lin/direct) >/dev/null 2>&1 || true
(cd "$work" && wine "$exe/tarvik-headless.exe" --game "$(winepath -w "$folder/game")" --track daytona --lp \
    --keys direct.keys --shots "$(winepath -w "$folder/direct")") >/dev/null 2>&1 || true
same_file "--game by its Windows path starts at the track" "$work/lin/direct/shot-001.png" "$folder/direct/shot-001.png"
window_shot "$folder/game" "$editor_shot" "${editor_keys[@]}"

# started_without_console GAME KEYS... : tarvik.exe as Explorer starts it,
# with no console and no standard handles, the keys typed into its window.
# Prints "box" when it ended showing a message box (closed with Return),
# "none" when it ended without one.
started_without_console() {
    local game=$1 w="" box="" width height
    shift
    wineserver -k 2>/dev/null || true
    wineserver -w
    unzip -qo "$zip" -d "$game/tarvik"
    wine start /wait /d "$(winepath -w "$game/tarvik")" /unix "$game/tarvik/tarvik.exe" </dev/null >/dev/null 2>&1 &
    local pid=$!
    w=$(tarvik_window)
    [ -n "$w" ] || { echo "no window"; kill "$pid" 2>/dev/null || true; return; }
    xdotool windowfocus --sync "$w" >/dev/null 2>&1 || true
    for key in "$@"; do xdotool key --delay 20 "$key"; done
    for _ in $(seq 120); do
        kill -0 "$pid" 2>/dev/null || { echo none; return; }
        # The message box is titled "Tarvik"; the program's window, whose
        # title goes beyond ASCII, is not found by name.
        for w in $(xdotool search --name '^Tarvik$' 2>/dev/null || true); do
            eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')" || continue
            width=${WIDTH:-0} height=${HEIGHT:-0}
            # Not the 640x480 screen: the message box.
            if [ "$width" != 640 ] || [ "$height" != 480 ]; then box=$w; fi
        done
        if [ -n "$box" ]; then
            xdotool windowfocus --sync "$box" >/dev/null 2>&1 || true
            xdotool key Return
            for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
            echo box
            return
        fi
        sleep 0.25
    done
    echo "still running"
    kill "$pid" 2>/dev/null || true
}

echo "== tarvik.exe started without a console"
cp -r "$work/win/demo" "$work/win/no-console"
got=$(started_without_console "$work/win/no-console" q Escape Escape)
if [ "$got" = none ]; then pass "an ordinary end shows no message box"; else fail "an ordinary end: $got"; fi
printf '\011\000\000\000' | dd of="$work/win/no-console/tracks/watglen/race.lp" bs=1 conv=notrunc status=none
got=$(started_without_console "$work/win/no-console" q)
if [ "$got" = box ]; then pass "a record count it cannot use ends in a message box"; else fail "a bad record count: $got"; fi

echo "check-windows: the checks took $((SECONDS - started)) s"
[ "$failures" -eq 0 ] || { echo "check-windows: $failures FAILED" >&2; exit 1; }
echo "check-windows: all as on Linux"
