#include "display/number_entry.h"

#include "display/layout.h"
#include "display/signals.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"

using namespace number_entry_detail;

namespace {

// Where the next character would go: which keys may still be taken there.
enum class Place { full, before_point, open };

Place place_of(int i, int dot) {
    if (i >= 8) return Place::full;
    if (i >= 5 && dot == 0) return Place::before_point;  // five characters before a point at most
    return Place::open;
}

// The letters that pick the mode of the range fill.
int letter_code(int c) {
    switch (c) {
    case 'r': return GN_R;
    case 'm': return GN_M;
    case 'i': return GN_I;
    default: return -1;
    }
}

}  // namespace

int number_entry_detail::Getnumber(char* S, int i, int dot) {
    // One byte per call: a key without a character is its 0 and then its scan code.
    const int c = dos::getch();
    switch (c) {
    case dos::KEY_ESC: S[0] = 0; return GN_ESC;
    case dos::KEY_ENTER: S[i] = 0; return GN_ENTER;
    case dos::KEY_BACKSPACE: S[i] = ' '; return GN_BACKSPACE;
    default: break;
    }

    const Place place = place_of(i, dot);
    if (place == Place::full) {
        limit_signal();
        return GN_IGNORED;
    }

    if (c >= '0' && c <= '9') {
        if (place == Place::before_point) {
            limit_signal();
            return GN_IGNORED;
        }
        S[i] = static_cast<char>(c);
        return GN_ACCEPTED;
    }
    if (c == '-') {
        if (place == Place::before_point) {
            limit_signal();
            return GN_IGNORED;
        }
        if (i == 0) {
            S[0] = '-';
            return GN_ACCEPTED;
        }
        limit_signal();
        S[i] = ' ';
        return GN_REFUSED;
    }
    if (c == '.') {
        if (place == Place::open && dot != 0) {
            limit_signal();
            S[i] = ' ';
            return GN_REFUSED;
        }
        S[i] = '.';
        return GN_ACCEPTED;
    }
    if (const int code = letter_code(c); code >= 0) {
        S[i] = static_cast<char>(c - 'a' + 'A');
        return code;
    }
    // Digits are still allowed in the open place, so an unknown key is
    // meaningless there; before the point it is refused by its place.
    if (place == Place::open) refusal_signal();
    else limit_signal();
    return GN_IGNORED;
}

NumberEntry read_number(const NumberField& field, char* S) {
    int i = 0, dot = field.points ? 0 : 1;
    char letter = 0;
    for (;;) {
        const int code = Getnumber(S, i, dot);
        if (code == GN_IGNORED || code == GN_REFUSED) continue;
        if (code == GN_ENTER) return {EntryEnd::enter, letter};
        if (code == GN_BACKSPACE) {
            if (i > 0) {
                --i;
                if (S[i] == '.') dot = 0;
                dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
                bar(character_cell({field.x, field.y}, i));
            }
            letter = 0;
            continue;
        }
        if (i >= field.length) return {EntryEnd::overflow, letter};
        if (code == GN_ESC) return {EntryEnd::esc, letter};
        const bool is_letter = code != GN_ACCEPTED;
        if (is_letter && !field.letters) {
            if (field.refuse_letters) refusal_signal();
            continue;  // the next key overwrites it
        }
        if (is_letter) letter = static_cast<char>(S[i] - 'A' + 'a');
        if (S[i] == '.') dot = 1;
        const char cell[2] = {S[i], 0};
        dos::setcolor(dos::LIGHTGRAY);
        outtextxy(cell_right({field.x, field.y}, i), cell);
        ++i;
    }
}
