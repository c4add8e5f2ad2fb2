#pragma once
// Typed numbers: a whole field read with its characters shown as they are
// typed (read_number), one key at a time.

#include <cstdlib>

// read_number's one key, which callers leave to it; declared here so that
// its tests can go through the table of keys place by place.
namespace number_entry_detail {

// Result codes of Getnumber
constexpr int GN_ACCEPTED = 0;
constexpr int GN_ESC = 1;
constexpr int GN_ENTER = 2;
constexpr int GN_IGNORED = 3;
constexpr int GN_REFUSED = 4;
constexpr int GN_BACKSPACE = 5;
constexpr int GN_R = 9;
constexpr int GN_M = 15;
constexpr int GN_I = 20;

// Reads one key of a number being typed into S at position i; dot is 1 once
// S holds a point (a further point is refused).
int Getnumber(char* S, int i, int dot);

}  // namespace number_entry_detail

// Where a number is typed and what it takes.
struct NumberField {
    int x, y;      // top left of the first character
    int length;    // characters it holds
    bool points;   // a decimal point may be typed
    bool letters;  // r, m and i are shown and counted (the range fill's modes)
    // Without `letters`: r, m and i give the refusal signal, where a command
    // has no modes, instead of passing unheard.
    bool refuse_letters = false;
};

enum class EntryEnd {
    enter,     // the text is in S, terminated
    esc,
    overflow,  // the field was full and a key other than ENTER or BACKSPACE came
};

struct NumberEntry {
    EntryEnd end;
    char letter;  // the last of r, m, i typed since the last backspace (field.letters), or 0
};

// The text of one typed number (once T, the buffer the editor's entries
// shared): room for the longest field and its terminator.
struct NumberText {
    char chars[16] = {};
    // As far as the text forms a number: an empty text, "-" or "." alone
    // give 0, and a letter after the digits ends them.
    double value() const { return std::strtod(chars, nullptr); }
};

// Reads the field's characters into S (at least length + 1 characters),
// drawing each in colour 7 as it is taken and erasing it on BACKSPACE.
NumberEntry read_number(const NumberField& field, char* S);
