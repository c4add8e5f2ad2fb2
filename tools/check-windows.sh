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
for program in "$lin/tarvik-lp" "$lin/tarvik-headless" "$lin/tarvik"; do
    [ -x "$program" ] || { echo "check-windows: $program is not built" >&2; exit 1; }
done
zip=$(ls "$win"/tarvik-*-windows-x64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] || { echo "check-windows: no zip in $win (make windows)" >&2; exit 1; }
for tool in wine wineserver Xvfb xdotool unzip script wrestool icotool; do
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
retries=0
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
# One wine server for the programs that follow: one that goes away by
# itself, a few seconds after the last program, can do so just as the next
# program starts, which then fails before it runs.
persistent_wineserver() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    wineserver -p
}
persistent_wineserver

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

# The programs as the zip gives them: in its one folder, tarvik.
echo "== the zip"
unzip -q "$zip" -d "$work/zip"
exe="$work/zip/tarvik"
others=$(unzip -Z1 "$zip" | grep -v '^tarvik/' || true)
if [ -z "$others" ]; then pass "one folder, tarvik"; else fail "the zip holds more than the folder tarvik: $others"; fi
missing=""
for file in tarvik.exe tarvik.com tarvik-lp.exe tarvik-headless.exe README.txt LICENSE.txt docs/manual.html \
    docs/manual.md licenses/tarvik.txt licenses/SDL2.txt licenses/zlib.txt licenses/font.txt; do
    [ -f "$exe/$file" ] || missing="$missing $file"
done
for picture in "$root"/docs/pictures/*.png; do
    [ -f "$exe/docs/pictures/$(basename "$picture")" ] || missing="$missing docs/pictures/$(basename "$picture")"
done
if [ -z "$missing" ]; then pass "the programs, README.txt, LICENSE.txt, the manual with its pictures, the licences"
else fail "the zip's tarvik folder lacks$missing"; fi
for text in README.txt LICENSE.txt; do
    if [ -s "$exe/$text" ] && ! grep -qv $'\r$' "$exe/$text"; then pass "$text has CR LF lines"
    else fail "$text has a line without CR LF"; fi
done
if tr -d '\r' <"$exe/LICENSE.txt" | cmp -s - "$root/LICENSE" && grep -q '^MIT License' "$root/LICENSE" &&
    grep -q 'the Tarvik authors' "$root/LICENSE"; then pass "LICENSE.txt is Tarvik's MIT licence"
else fail "LICENSE.txt is not the repository's MIT licence"; fi
if grep -q 'Extract All' "$exe/README.txt" && grep -q "cannot identify the game" "$exe/README.txt"; then
    pass "README.txt tells where to extract and what to do when no game is found"
else fail "README.txt says nothing of Extract All or of a game not found"; fi
# The manual as HTML: its tables as tables, its pictures beside it.
html="$exe/docs/manual.html"
tables_md=$(grep -c '^|---' "$root/docs/manual.md" || true)
tables_html=$(grep -c '<table' "$html" || true)
pictures_missing=""
for src in $(grep -o '<img src="[^"]*"' "$html" | sed 's/<img src="//; s/"$//'); do
    [ -f "$exe/docs/$src" ] || pictures_missing="$pictures_missing $src"
done
if [ "$tables_html" -eq "$tables_md" ] && [ "$(grep -c '<img src=' "$html")" -gt 0 ] && [ -z "$pictures_missing" ] &&
    grep -q '<h2 id="tarvik-lp-the-command-line-companion"' "$html"; then
    pass "manual.html: $tables_html tables, its headings' anchors and the pictures it shows"
else fail "manual.html: $tables_html of $tables_md tables, pictures missing:$pictures_missing"; fi

echo "== the programs' resources"
version=$("$lin/tarvik-lp" --version | sed 's/^tarvik-lp //')
for program in tarvik.exe tarvik.com tarvik-lp.exe tarvik-headless.exe; do
    resources=$(wrestool -l "$exe/$program" 2>&1 || true)
    icons=$(wrestool -x -t 14 "$exe/$program" 2>/dev/null | icotool -l - 2>/dev/null | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
    manifest=$(wrestool -x --raw -t 24 "$exe/$program" 2>/dev/null || true)
    # The version resource's strings are UTF-16.
    strings=$(wrestool -x --raw -t 16 "$exe/$program" 2>/dev/null | tr -d '\000' || true)
    [ "$icons" = "16 32 48 " ] || fail "$program: icons of ${icons:-no} sizes, not 16 32 48"
    case $strings in *"FileVersion$version"*"ProductNameTarvik"*"ProductVersion$version"*) ;;
        *) fail "$program: no version information of $version" ;; esac
    for setting in '<activeCodePage[^>]*>UTF-8<' '<longPathAware[^>]*>true<' '<dpiAwareness[^>]*>PerMonitorV2' \
        'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
        grep -q "$setting" <<<"$manifest" || fail "$program: the manifest lacks $setting"
    done
    grep -q 'type=version' <<<"$resources" || fail "$program: no version resource"
done
[ "$failures" -eq 0 ] && pass "the icon at 16, 32 and 48 pixels, version $version, the manifest, in all four programs"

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

# as_typed_in_cmd DIR LINE...: the lines run by cmd as a batch file in DIR, as
# a user types them (cmd leaves '*' to the program and reads "DIR\" by
# Windows' rules); its output without CR.
as_typed_in_cmd() {
    local dir=$1
    shift
    printf '@%s\r\n' "$@" >"$dir/typed.bat"
    # cmd's status is the last ERRORLEVEL, which the lines echo.
    { (cd "$dir" && wine cmd /c typed.bat 2>&1 </dev/null) || true; } | tr -d '\r'
    rm -f "$dir/typed.bat"
}

echo "== tarvik-lp with Windows' argument habits"
# The manual's example typed the Windows way: a wildcard, a directory as DIR\.
(cd "$work/lin/demo" && "$lin/tarvik-lp" export tracks/bristol/*.lp -o "$work/lin/bristol/" --format csv)
got=$(as_typed_in_cmd "$work/win/demo" "\"$(winepath -w "$exe/tarvik-lp.exe")\" export tracks\\bristol\\*.lp -o ..\\bristol\\ --format csv" \
    'echo status %ERRORLEVEL%')
if [ "$got" = "status 0" ]; then same_tree "export tracks\\bristol\\*.lp -o DIR\\ exports every file" "$work/lin/bristol" "$work/win/bristol"
else fail "export tracks\\bristol\\*.lp -o DIR\\: $got"; fi
got=$(as_typed_in_cmd "$work/win/demo" "\"$(winepath -w "$exe/tarvik-lp.exe")\" export tracks\\bristol\\*.xyz -o ..\\none\\" \
    'echo status %ERRORLEVEL%')
if [ "$got" = $'tarvik-lp: tracks\\bristol\\*.xyz: no file matches\nstatus 2' ] && [ ! -e "$work/win/none" ]; then
    pass "a pattern that matches nothing is named, nothing written"
else fail "a pattern that matches nothing: $got"; fi
# "DIR\" in quotes, whose closing quote Windows reads as part of the name.
"$lin/tarvik-lp" export "$work/lin/demo/tracks/bristol/race.lp" -o "$work/lin/quoted out/"
got=$(as_typed_in_cmd "$work/win/demo" "\"$(winepath -w "$exe/tarvik-lp.exe")\" export tracks\\bristol\\race.lp -o \"..\\quoted out\\\" --format txt" \
    'echo status %ERRORLEVEL%')
if [ "$got" = "status 0" ]; then same_tree "-o \"DIR\\\" in quotes, options after it" "$work/lin/quoted out" "$work/win/quoted out"
else fail "-o \"DIR\\\" in quotes: $got"; fi

echo "== one separator in messages"
keys_of_save="$work/saves.keys"
printf 'b PGUP*3 DEL s RIGHT*20 DEL "150" ENTER\nESC SPACE\n' >"$keys_of_save"
# slashless WHAT FILE: every line of FILE names its paths with '\' alone.
slashless() {
    if grep -q '\\' "$2" && ! grep -q / "$2"; then pass "$1"; else fail "$1:"; sed 's/^/    /' "$2" >&2; fi
}
# A save on a copy whose race.lp wine takes for read-only (its write bits
# off), started from elsewhere on a game without a program directory.
game="$work/win/messages-ro"
cp -r "$work/win/demo" "$game"
rm -rf "$game/tarvik"
chmod a-w "$game/tracks/bristol/race.lp"
printf 'b PGUP*3 DEL s RIGHT*20 DEL "150" ENTER\nESC SPACE SHOT ESC ESC ESC\n' >"$work/messages.keys"
(cd "$work" && wine "$exe/tarvik-headless.exe" --game "$(winepath -w "$game")/" --track bristol --lp \
    --keys messages.keys) >"$work/save.messages" 2>&1 || true
chmod u+w "$game/tracks/bristol/race.lp"
grep -E 'made the program directory|Not written' "$work/save.messages" >"$work/save.paths" || true
slashless "a save: the program directory it made, the file it could not write" "$work/save.paths"
# A save that makes a backup set and findings, then a check and a restore.
game="$work/win/messages"
cp -r "$work/win/demo" "$game"
(cd "$game/tarvik" && wine "$exe/tarvik-headless.exe" --keys "$keys_of_save") >/dev/null 2>&1 || true
(cd "$work/win" && wine "$exe/tarvik-lp.exe" check messages/tracks/bristol messages/tracks/daytona/race.lp) \
    >"$work/check.messages" 2>&1 || true
grep -E 'warning|error' "$work/check.messages" >"$work/check.paths" || true
slashless "a check: each finding's path" "$work/check.paths"
set_name=$(wine "$exe/tarvik-lp.exe" backups "$game" bristol | tr -d '\r' | awk 'NR == 1 { print $4 }')
(cd "$work/win" && wine "$exe/tarvik-lp.exe" restore messages/ bristol "$set_name") >"$work/restore.messages" 2>&1 || true
slashless "a restore: each file restored and where the replaced ones went" "$work/restore.messages"

echo "== tarvik.exe through tarvik.com, on a console and without one"
"$lin/tarvik" --help >"$work/help.lin" 2>&1 || true
status=0
wine "$exe/tarvik.com" --help >"$work/help.crlf" 2>&1 || status=$?
tr -d '\r' <"$work/help.crlf" >"$work/help.win"
if [ "$status" = 0 ]; then same_file "tarvik.com --help: the text of Linux, status 0" "$work/help.lin" "$work/help.win"
else fail "tarvik.com --help: status $status"; fi
status=0
got=$(wine "$exe/tarvik.com" --game "$(winepath -w "$work")\\nowhere" 2>&1) || status=$?
want="tarvik: there is no game directory $(winepath -w "$work")\\nowhere"
if [ "$status" = 2 ] && [ "$(tr -d '\r' <<<"$got")" = "$want" ]; then pass "tarvik.com --game NOWHERE: its line, status 2"
else fail "tarvik.com --game NOWHERE: status $status, $got"; fi
# A console of wine's own on a pseudo-terminal: the programs' lines come
# before the prompt's next line, %ERRORLEVEL% is the program's, and a name
# of any script shows as it is.
folder_console="$work/win/console"
mkdir -p "$folder_console/Trasse Spiéle"
cp "$work/win/demo/tracks/bristol/race.lp" "$folder_console/Trasse Spiéle/"
printf '@tarvik --version\r\n@echo status %%ERRORLEVEL%%\r\n@tarvik --game nowhere\r\n@echo status %%ERRORLEVEL%%\r\n' \
    >"$exe/console.bat"
(cd "$exe" && LANG=C.UTF-8 timeout 120 script -qec "stty cols 200; wine cmd /c console.bat; wine tarvik-lp.exe info '$(winepath -w "$folder_console/Trasse Spiéle")\\race.lp'" \
    "$work/console.typescript" </dev/null >/dev/null 2>&1) || true
rm -f "$exe/console.bat"
# What the terminal shows: wine's cursor moves taken out, its steps right as spaces.
perl -pe 's/\e\[(\d*)C/" " x ($1 || 1)/ge; s/\e\[[0-9;?]*[A-Za-z]//g; s/\r//g' "$work/console.typescript" |
    grep -v '^Script ' >"$work/console.text" || true
want_console="tarvik $version
status 0
tarvik: there is no game directory $(winepath -w "$exe")\\nowhere
status 2
file: $(winepath -w "$folder_console/Trasse Spiéle")\\race.lp"
if grep -qxF -f <(printf '%s\n' "$want_console") "$work/console.text" &&
    [ "$(grep -cxF -f <(printf '%s\n' "$want_console") "$work/console.text")" -ge 5 ]; then
    pass "on a console: tarvik's lines and %ERRORLEVEL%, a path of Cyrillic and accents"
else fail "on a console, not as expected:"; sed 's/^/    /' "$work/console.text" >&2; fi
# Without a console the lines go to one message box, whose text the test
# hook TARVIK_MESSAGE_BOX_LOG keeps.
box_text() {  # box_text ARGS...: the box's text of tarvik.exe started as Explorer starts it
    rm -f "$work/box.log"
    TARVIK_MESSAGE_BOX_LOG="$(winepath -w "$work")\\box.log" \
        wine start /wait /d "$(winepath -w "$exe")" /unix "$exe/tarvik.exe" "$@" </dev/null >/dev/null 2>&1 || true
    cat "$work/box.log" 2>/dev/null || true
}
if [ "$(box_text --help)" = "$(cat "$work/help.lin")" ]; then pass "no console: --help in the message box"
else fail "no console: --help not in the message box"; fi
got=$(box_text --game nowhere)
if [ "$got" = "tarvik: there is no game directory $(winepath -w "$exe")\\nowhere" ]; then pass "no console: a bad --game in the message box"
else fail "no console: a bad --game gave the box '$got'"; fi

# run_headless BUILD_SIDE GAME KEYS OUT: tarvik-headless in GAME/tarvik with
# its shots and tone log in OUT; OUT/status holds its exit status, and its
# standard error (wine's too) is kept in $work/logs. A Windows run that ends
# otherwise than its Linux twin is told, with what it wrote, and run once
# more from a fresh copy of the game and a fresh wine server.
# The game's own path in a console text (where Tarvik looked for the game)
# read as GAME, which is a Linux path on one side and a Windows one on the other.
mask_game_path() {  # mask_game_path FILE PATH
    GAME_PATH=$2 perl -pi -e 's/\Q$ENV{GAME_PATH}\E/GAME/g' "$1"
}
run_headless() {
    local side=$1 game=$2 keys=$3 out=$4 status=0 log
    log="$work/logs/$side-$(basename "$(dirname "$out")")-$(basename "$out").err"
    mkdir -p "$out" "$work/logs"
    if [ "$side" = lin ]; then
        (cd "$game/tarvik" && "$lin/tarvik-headless" --keys "$keys" --shots "$out/shots" --tones "$out/tones.txt") \
            >"$out/console" 2>"$log" || status=$?
        mask_game_path "$out/console" "$game"
        echo "$status" >"$out/status"
        return
    fi
    local twin=${out/"$work/win/"/"$work/lin/"} attempt
    rm -rf "$game.before"
    cp -r "$game" "$game.before"
    for attempt in 1 2; do
        status=0
        (cd "$game/tarvik" && wine "$exe/tarvik-headless.exe" --keys "$keys" --shots "$out/shots" --tones "$out/tones.txt") \
            >"$out/console.crlf" 2>"$log" || status=$?
        tr -d '\r' <"$out/console.crlf" >"$out/console"
        rm "$out/console.crlf"
        mask_game_path "$out/console" "$(winepath -w "$game")"
        [ ! -f "$twin/status" ] || [ "$status" = "$(cat "$twin/status")" ] && break
        [ "$attempt" = 1 ] || break
        echo "  retried: tarvik-headless.exe on $(basename "$keys") ended with status $status," \
            "not $(cat "$twin/status"); what it wrote:" >&2
        sed 's/^/    /' "$out/console" "$log" | tail -n 20 >&2
        retries=$((retries + 1))
        rm -rf "$game" "$out"
        cp -r "$game.before" "$game"
        mkdir -p "$out"
        persistent_wineserver
    done
    rm -rf "$game.before"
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
    persistent_wineserver
    unzip -qo "$zip" -d "$game"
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
(cd "$work" && wine "$exe/tarvik-headless.exe" --game "$(winepath -w "$folder")\\g?m*" --track daytona --lp \
    --keys dir*.keys --shots "$(winepath -w "$folder/wildcards")") >/dev/null 2>&1 || true
same_file "--game and --keys by a pattern that matches one each" "$work/lin/direct/shot-001.png" "$folder/wildcards/shot-001.png"
window_shot "$folder/game" "$editor_shot" "${editor_keys[@]}"

# started_without_console GAME KEYS... : tarvik.exe as Explorer starts it,
# with no console and no standard handles, the keys typed into its window.
# Prints "box" when it ended showing a message box (closed with Return),
# "none" when it ended without one.
started_without_console() {
    local game=$1 w="" box="" width height
    shift
    persistent_wineserver
    unzip -qo "$zip" -d "$game"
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
[ "$retries" -eq 0 ] || echo "check-windows: $retries run(s) of tarvik-headless.exe retried (see above)"
[ "$failures" -eq 0 ] || { echo "check-windows: $failures FAILED" >&2; exit 1; }
echo "check-windows: all as on Linux"
