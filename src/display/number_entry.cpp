// Typed numbers key by key, and the two speaker signals.
#include "display/number_entry.h"

#include "platform/keyboard.h"
#include "platform/speaker.h"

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

int Getnumber(char* S, int i, int dot) {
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
        Ring(2);
        return GN_IGNORED;
    }

    if (c >= '0' && c <= '9') {
        if (place == Place::before_point) {
            Ring(2);
            return GN_IGNORED;
        }
        S[i] = static_cast<char>(c);
        return GN_ACCEPTED;
    }
    if (c == '-') {
        if (place == Place::before_point) {
            Ring(2);
            return GN_IGNORED;
        }
        if (i == 0) {
            S[0] = '-';
            return GN_ACCEPTED;
        }
        Ring(2);
        S[i] = ' ';
        return GN_REFUSED;
    }
    if (c == '.') {
        if (place == Place::open && dot != 0) {
            Ring(2);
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
    Ring(place == Place::open ? 1 : 2);
    return GN_IGNORED;
}

void Ring(int X) {
    static constexpr int offsets[20] = {100, 200, 300, 400, 400, 300, 300, 300, 300, 300,
                                        300, 300, 300, 300, 300, 250, 200, 150, 100, 50};
    if (X != 1 && X != 2) return;
    const int base = X == 1 ? 600 : 1000;
    dos::visual_bell();
    for (int offset : offsets) {
        dos::sound(base + offset);
        dos::delay(5);
    }
    dos::nosound();
}

void ready_signal() {
    Ring(2);
    dos::delay(100);
    Ring(2);
}
