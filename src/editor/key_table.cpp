/*
 * Holds the editor's key descriptions as constant text and hands them out as one read-only span.
 * The help screen walks the rows in order and draws key and short_text of each, one line a row;
 * the manual's wording travels in the same row, so both descriptions of a key are changed
 * together. The rows are text only: adding or changing one binds no key.
 */
#include "editor/key_table.h"

namespace {

// The four strings of a row follow the order of KeyRow's fields, and as all have the same type,
// swapped ones would still compile. The short text is drawn 13 characters in, so a key name may
// have 12 at most to leave a blank, as "Shift-F1..F9" does, and a short text 49 to stay within the
// row's 62. Markup such as backquotes and section links belongs in the first and last strings; the
// help screen draws the middle two as they stand.
constexpr KeyRow ROWS[] = {
    {"`Left` / `Right`", "Left/Right", "cursor one record back / forward",
     "cursor one record back / forward, wrapping round the lap"},
    {"`PgDn` / `PgUp`", "PgDn/PgUp", "cursor ten records back / forward",
     "cursor ten records back / forward, wrapping round the lap"},
    {"`Home`", "Home", "cursor to record 1", "cursor to record 1"},
    {"`+` / `-`", "+/-", "zoom in / out", "zoom in / out (1 to 8; signal 2 at the limit)"},
    {"`Up` / `Down`", "Up/Down", "pan: show higher / lower values",
     "pan: show higher / lower values (signal 2 at the limit)"},
    {"`F1` to `F9`", "F1..F9", "make file 1 to 9 current", "make file 1 to 9 current (maxpanic ... race)"},
    {"`F10`", "F10", "make spot1.lp current (NASCAR Racing 2)",
     "make `spot1.lp` current (NASCAR Racing 2; signal 1 otherwise)"},
    {"`Shift-F1` to `Shift-F9`", "Shift-F1..F9", "show file 1 to 9 as the reference curves",
     "show file 1 to 9 as the [reference curves](#reference-curves-comparing-two-lines)"},
    {"`Shift-F10`", "Shift-F10", "show spot1.lp as the reference",
     "show `spot1.lp` as the reference (NASCAR Racing 2; signal 1 otherwise)"},
    {"`o`", "o", "reference: the current file as loaded",
     "show the current file as it was loaded as the reference, and how many of its records differ"},
    {"`r`", "r", "hide the reference", "hide the reference"},
    {"`n` / `N`", "n/N", "cursor to the next / previous finding",
     "cursor to the next / previous record with a [finding](#finding-implausible-records-n-n-k) (signal 2 when "
     "there is none)"},
    {"`k`", "k", "hide / show the finding marks", "hide / show the finding marks"},
    {"`m`", "m", "the lap as a map (ESC or m returns)",
     "the [lap as a map](#the-lap-as-a-map-m) in the graph area (cursor keys, `+` / `-` zoom, a click; ESC or "
     "`m` back; signal 2 and the message line where the line does not close)"},
    {"`p` / `s` / `c`", "p/s/c", "type a new position / speed / coriolis",
     "type a new position / speed / coriolis value for the cursor's record"},
    {"`Alt-P` / `Alt-S` / `Alt-C`", "Alt-P/S/C", "step position / speed / coriolis by arrows",
     "adjust mode: step the position / speed / coriolis value with the arrow keys"},
    {"`[` / `]`", "[/]", "Increase step ten times larger / smaller",
     "Increase step ten times larger / smaller (wrapping from 100 to 0.01 and back)"},
    {"`TAB`", "TAB", "AutoStep: off, forward, backward", "AutoStep: off → forward → backward → off"},
    {"`End`", "End", "lap statistics of the current file", "lap statistics of the current file"},
    {"`Ins`", "Ins", "copy a range between files", "copy a range between files"},
    {"`Del`", "Del", "fill a range", "fill a range"},
    {"`Ctrl-Z` / `Ctrl-Y`", "Ctrl-Z/Y", "undo / redo the last change",
     "undo the last change / redo the last change undone (signal 2 when there is none)"},
    {"`Ctrl-R`", "Ctrl-R", "restore what a former session left unsaved",
     "restore the changes a former session left unsaved, as one change (signal 2 when there are none to "
     "restore)"},
    {"`?`", "?", "this list of keys (any key returns)", "this list of keys in the graph area; any key returns"},
    {"`ENTER`", "ENTER", "lap animation", "lap animation"},
    {"`ESC`", "ESC", "exit menu", "exit menu"},
    {"any other key", "other keys", "signal 1", "signal 1"},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. The array lives
// as long as the program, so callers may keep the span.
std::span<const KeyRow> editor_keys() { return ROWS; }
