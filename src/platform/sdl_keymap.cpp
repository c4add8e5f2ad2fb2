#include "platform/sdl_keymap.h"

#include <array>

#include "platform/keyboard.h"

namespace dos::sdl {

namespace {

// Unicode of the code page 437 codes 128 to 255.
constexpr std::array<char16_t, 128> CP437_HIGH = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// PC scan codes of the letters a to z.
constexpr std::array<unsigned char, 26> LETTER_SCAN = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

// The letter a key stands for (0 for a), or -1. The layout's letter where it
// has Latin letters; on a layout without them, the key's place.
int letter_of(const SDL_Keysym& k) {
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) return k.sym - SDLK_a;
    if (k.sym >= 128 && !(k.sym & SDLK_SCANCODE_MASK) && k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z)
        return k.scancode - SDL_SCANCODE_A;
    return -1;
}

// The scan code of a key without a character, or 0.
int scan_of(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_UP: return SCAN_UP;
        case SDLK_DOWN: return SCAN_DOWN;
        case SDLK_LEFT: return SCAN_LEFT;
        case SDLK_RIGHT: return SCAN_RIGHT;
        case SDLK_HOME: return SCAN_HOME;
        case SDLK_END: return SCAN_END;
        case SDLK_PAGEUP: return SCAN_PGUP;
        case SDLK_PAGEDOWN: return SCAN_PGDN;
        case SDLK_INSERT: return SCAN_INS;
        case SDLK_DELETE: return SCAN_DEL;
        default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return SCAN_F1 + (sym - SDLK_F1);
    return 0;
}

// The keypad without Num Lock is the cursor block, as on a PC.
int keypad_scan_of(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_8: return SCAN_UP;
        case SDLK_KP_2: return SCAN_DOWN;
        case SDLK_KP_4: return SCAN_LEFT;
        case SDLK_KP_6: return SCAN_RIGHT;
        case SDLK_KP_7: return SCAN_HOME;
        case SDLK_KP_1: return SCAN_END;
        case SDLK_KP_9: return SCAN_PGUP;
        case SDLK_KP_3: return SCAN_PGDN;
        case SDLK_KP_0: return SCAN_INS;
        case SDLK_KP_PERIOD: return SCAN_DEL;
        default: return 0;
    }
}

void put_scan(std::string& out, int scan) {
    out += '\0';
    out += static_cast<char>(scan);
}

}  // namespace

int cp437_from_unicode(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    if (c < 0xA0) return -1;
    for (std::size_t i = 0; i < CP437_HIGH.size(); ++i)
        if (CP437_HIGH[i] == c) return static_cast<int>(128 + i);
    return -1;
}

std::string utf8_to_cp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length;
        char32_t c;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
        } else {
            ++i;  // a stray continuation byte or an invalid lead
            continue;
        }
        bool valid = i + static_cast<std::size_t>(length) <= utf8.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
                length = k;  // resume at the byte that broke the sequence
            } else {
                c = (c << 6) | (b & 0x3F);
            }
        }
        i += static_cast<std::size_t>(length);
        if (!valid) continue;
        const int code = cp437_from_unicode(c);
        if (code >= 0) out += static_cast<char>(code);
    }
    return out;
}

HostAction KeyMapper::feed(const SDL_Event& event, std::string& out, bool busy) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window is one ESC: the program decides what it means.
            drop_text_ = false;
            out += static_cast<char>(KEY_ESC);
            return HostAction::none;
        case SDL_TEXTINPUT:
            if (drop_text_) {
                drop_text_ = false;
                return HostAction::none;
            }
            out += utf8_to_cp437(event.text.text);
            return HostAction::none;
        case SDL_KEYUP:
            drop_text_ = false;
            return HostAction::none;
        case SDL_KEYDOWN:
            break;
        default:
            return HostAction::none;
    }

    drop_text_ = false;
    const SDL_Keysym& k = event.key.keysym;
    if (busy && event.key.repeat) {
        drop_text_ = true;
        return HostAction::none;
    }
    switch (k.sym) {
        case SDLK_F11: return event.key.repeat ? HostAction::none : HostAction::toggle_fullscreen;
        case SDLK_F12: return event.key.repeat ? HostAction::none : HostAction::screenshot;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: out += static_cast<char>(KEY_ENTER); return HostAction::none;
        case SDLK_ESCAPE: out += static_cast<char>(KEY_ESC); return HostAction::none;
        case SDLK_BACKSPACE: out += static_cast<char>(KEY_BACKSPACE); return HostAction::none;
        case SDLK_TAB: out += static_cast<char>(KEY_TAB); return HostAction::none;
        default: break;
    }
    if (const int scan = scan_of(k.sym)) {
        // Shift alone on a function key gives its own codes, as on a PC.
        const bool shifted_f =
            scan >= SCAN_F1 && scan <= SCAN_F10 && (k.mod & KMOD_SHIFT) && !(k.mod & (KMOD_CTRL | KMOD_ALT));
        put_scan(out, shifted_f ? scan - SCAN_F1 + SCAN_SHIFT_F1 : scan);
        return HostAction::none;
    }
    if (!(k.mod & KMOD_NUM)) {
        if (const int scan = keypad_scan_of(k.sym)) {
            put_scan(out, scan);
            drop_text_ = true;  // in case the system saw Num Lock on after all
            return HostAction::none;
        }
    }

    // AltGr (right Alt, or Ctrl with right Alt on some systems) makes
    // characters: those come as text.
    const bool alt_gr = (k.mod & (KMOD_RALT | KMOD_MODE)) != 0;
    const int letter = letter_of(k);
    if (letter < 0 || alt_gr) return HostAction::none;
    if ((k.mod & KMOD_LALT) && !(k.mod & KMOD_CTRL)) {
        put_scan(out, LETTER_SCAN[static_cast<std::size_t>(letter)]);
        drop_text_ = true;
    } else if ((k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT)) {
        out += static_cast<char>(letter + 1);
        drop_text_ = true;
    }
    return HostAction::none;
}

}  // namespace dos::sdl
