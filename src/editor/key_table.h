#pragma once
// The keys of the editor, once: the help screen (?) shows their short texts,
// the manual's keyboard reference their long ones, and a test holds the
// manual to this table.

#include <span>

struct KeyRow {
    const char* keys;        // as the manual names them: "`Left` / `Right`"
    const char* key;         // as the help screen names them: "Left/Right"
    const char* short_text;  // the help screen's line after the key
    const char* long_text;   // the manual's
};

// In the manual's order; the last row is every key the editor refuses.
std::span<const KeyRow> editor_keys();

// The help screen's key column's width in characters (a key name and the
// blank after it). A row is at most 62 characters, the graph area's width.
constexpr int KEY_HELP_KEY_WIDTH = 13;
constexpr int KEY_HELP_ROW_LENGTH = 62;
