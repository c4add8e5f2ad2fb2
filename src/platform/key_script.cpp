/*
 * Turns the text of a key script into a flat list of events: key bytes, waits, mouse actions,
 * screen shots and Caps Lock. Parser::run takes tokens from next and hands each to event, which
 * splits off a repeat count, builds the events of one round and appends them count times. Tokens
 * that take numbers pull these from next themselves, so a number is a token of its own and may
 * even stand on the following line. The first error ends the parse; its message goes to the
 * caller's string, and no partial list is returned.
 */
#include "platform/key_script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/keyboard.h"

namespace dos {

namespace {

// A repeated token could otherwise ask for an unbounded list.
constexpr long MAX_REPEAT = 100000;
// One day, 86,400,000 ms, which still fits the int that event_with casts it to.
constexpr long MAX_WAIT_MS = 24L * 3600 * 1000;
// More than a wheel turns in one go, and more than any limit is away.
constexpr long MAX_NOTCHES = 1000;

// A key name and its bytes. When second is -1 the key is the one byte in first; otherwise both are
// sent, 0 and then the scan code, as read_key delivers such keys.
struct Named {
    const char* name;
    int first;   // the byte, or 0 before a scan code
    int second;  // the scan code, or -1
};

// CLOSE is the window's close request, which the window host turns into ESC.
constexpr std::array<Named, 16> NAMED = {{
    {"ESC", KEY_ESC, -1},      {"ENTER", KEY_ENTER, -1}, {"TAB", KEY_TAB, -1},
    {"BS", KEY_BACKSPACE, -1}, {"SPACE", KEY_SPACE, -1}, {"CLOSE", KEY_ESC, -1},
    {"UP", 0, SCAN_UP},        {"DOWN", 0, SCAN_DOWN},   {"LEFT", 0, SCAN_LEFT},
    {"RIGHT", 0, SCAN_RIGHT},  {"HOME", 0, SCAN_HOME},   {"END", 0, SCAN_END},
    {"PGUP", 0, SCAN_PGUP},    {"PGDN", 0, SCAN_PGDN},   {"INS", 0, SCAN_INS},
    {"DEL", 0, SCAN_DEL},
}};

// PC scan codes of the letter keys, A to Z.
constexpr std::array<int, 26> LETTER_SCAN = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

std::string upper(std::string_view s) {
    std::string u(s);
    // toupper is undefined for negative values, which a plain char above 127 may have, hence the
    // cast.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Where the quoted text at the start of a token closes, or npos.
std::size_t closing_quote(std::string_view token) {
    // Starts at 1 because the caller has seen the opening quote. A backslash hides the character
    // after it: in "a\"b"*3 the quote at 3 is passed over and 5 is returned.
    for (std::size_t i = 1; i < token.size(); ++i) {
        if (token[i] == '\\' && i + 1 < token.size()) ++i;
        else if (token[i] == '"') return i;
    }
    return std::string_view::npos;
}

// Takes digits alone: from_chars would accept a minus sign, which is left to signed_number. A
// number too large for long fails through ec, and `value` is then unchanged.
bool number(std::string_view s, long& value) {
    if (s.empty() || s.size() > 12) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool signed_number(std::string_view s, long& value) {
    // A lone "-" is too short for a sign and a digit, so it goes to number, which refuses it.
    // "--5" fails there as well, since only one sign is taken off.
    if (s.size() < 2 || s[0] != '-') return number(s, value);
    if (!number(s.substr(1), value)) return false;
    value = -value;
    return true;
}

// The tokens that take numbers, what the numbers must be, and the message
// when they are not.
struct WithNumbers {
    // Written in capitals, because with_numbers compares it with a token already put in upper
    // case.
    const char* name;
    // At most 2, the size of the array that Parser::event collects them in.
    int numbers;
    const char* wanted;
    // Called for each number with its place from 0, so that CLICK can hold x below 640 and y below
    // 480.
    bool (*fits)(int index, long value);
};

constexpr std::array<WithNumbers, 5> WITH_NUMBERS = {{
    {"BYTE", 1, "needs a byte from 0 to 255", [](int, long v) { return v >= 0 && v <= 255; }},
    {"WAIT", 1, "needs milliseconds", [](int, long v) { return v >= 0 && v <= MAX_WAIT_MS; }},
    {"CLICK", 2, "needs a point of the picture, x from 0 to 639 and y from 0 to 479",
     [](int i, long v) { return v >= 0 && v < (i == 0 ? 640 : 480); }},
    {"WHEEL", 1, "needs notches from 1 to 1000 or -1 to -1000",
     [](int, long v) { return v != 0 && v >= -MAX_NOTCHES && v <= MAX_NOTCHES; }},
    {"CTRL-WHEEL", 1, "needs notches from 1 to 1000 or -1 to -1000",
     [](int, long v) { return v != 0 && v >= -MAX_NOTCHES && v <= MAX_NOTCHES; }},
}};

const WithNumbers* with_numbers(const std::string& upper_name) {
    for (const WithNumbers& w : WITH_NUMBERS)
        if (upper_name == w.name) return &w;
    return nullptr;
}

// Expects an upper-case name from WITH_NUMBERS and numbers that passed its `fits`, which keeps the
// casts to int within range. Names not tested here come out as CTRL_WHEEL, so a new table entry
// needs its own branch.
ScriptEvent event_with(const std::string& name, const long* n) {
    if (name == "BYTE") return {ScriptEvent::KEY, static_cast<int>(n[0])};
    if (name == "WAIT") return {ScriptEvent::WAIT, static_cast<int>(n[0])};
    Input mouse;
    if (name == "CLICK") {
        mouse.kind = Input::CLICK;
        mouse.x = static_cast<int>(n[0]);
        mouse.y = static_cast<int>(n[1]);
    } else {
        mouse.kind = name == "WHEEL" ? Input::WHEEL : Input::CTRL_WHEEL;
        mouse.notches = static_cast<int>(n[0]);
    }
    return {ScriptEvent::MOUSE, 0, mouse};
}

// The keys of a name without repetition; false when it is not one.
bool named_keys(std::string_view token, std::vector<int>& out) {
    // Comes before upper so that a letter keeps its case: "a" and "A" are different keys. The cast
    // keeps bytes above 127 positive.
    if (token.size() == 1) {
        out.push_back(static_cast<unsigned char>(token[0]));
        return true;
    }
    const std::string u = upper(token);
    for (const Named& n : NAMED) {
        if (u == n.name) {
            out.push_back(n.first);
            if (n.second >= 0) out.push_back(n.second);
            return true;
        }
    }
    if (u.size() == 2 || u.size() == 3) {
        long f = 0;
        // F10 gives the number 10 and the scan code SCAN_F1 + 9, which relies on the ten codes
        // being consecutive. F11 and F0 fall through and end as unknown.
        if (u[0] == 'F' && number(std::string_view(u).substr(1), f) && f >= 1 && f <= 10) {
            out.push_back(0);
            out.push_back(SCAN_F1 + static_cast<int>(f) - 1);
            return true;
        }
    }
    if (u.size() == 8 || u.size() == 9) {
        long f = 0;
        if (u.compare(0, 7, "SHIFT-F") == 0 && number(std::string_view(u).substr(7), f) && f >= 1 && f <= 10) {
            out.push_back(0);
            out.push_back(SCAN_SHIFT_F1 + static_cast<int>(f) - 1);
            return true;
        }
    }
    if (u.size() == 5 && u[4] >= 'A' && u[4] <= 'Z') {
        if (u.compare(0, 4, "ALT-") == 0) {
            out.push_back(0);
            // ALT-C has index 2 and so sends 0 and 46. The codes follow the keyboard's rows and
            // not the alphabet, hence the table.
            out.push_back(LETTER_SCAN[static_cast<std::size_t>(u[4] - 'A')]);
            return true;
        }
    }
    if (u.size() == 6 && u[5] >= 'A' && u[5] <= 'Z' && u.compare(0, 5, "CTRL-") == 0) {
        // Control characters number the letters from 1: CTRL-A gives 1, CTRL-C 3 and CTRL-Z 26.
        out.push_back(u[5] - 'A' + 1);
        return true;
    }
    return false;
}

// Good for one run, which uses up the position and moves the events out. It keeps a view of the
// text and a reference to the error string, so both must outlive it, and the string must be empty
// at the start.
class Parser {
public:
    Parser(std::string_view text, std::string& error) : text_(text), error_(error) {}

    std::optional<std::vector<ScriptEvent>> run() {
        std::string_view token;
        int line = 0;
        while (next(token, line)) {
            if (!event(token, line)) return std::nullopt;
        }
        // next returns false both at the end of the text and at a quote that is not closed; only
        // the error string tells them apart.
        if (!error_.empty()) return std::nullopt;
        return std::move(events_);
    }

private:
    // The next token and its line; false at the end or on an unterminated text.
    bool next(std::string_view& token, int& line) {
        // Loops because white space and comments may alternate. A # opens a comment only where a
        // token could begin: in a#b it is part of the token.
        for (;;) {
            while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
                continue;
            }
            break;
        }
        // Kept from the token's start, since quoted text may run over line ends and move line_ on.
        line = line_;
        const std::size_t start = pos_;
        if (text_[pos_] == '"') {
            // Quoted text runs to its closing quote, white space included.
            ++pos_;
            while (pos_ < text_.size() && text_[pos_] != '"') {
                if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
                // Stands after the step over a backslash, so that a line end behind one is counted
                // too.
                if (text_[pos_] == '\n') ++line_;
                ++pos_;
            }
            if (pos_ >= text_.size()) {
                // Only the start of it, so the message stays one line.
                std::string_view shown = text_.substr(start, 20);
                shown = shown.substr(0, shown.find('\n'));
                fail(shown, line, "text without its closing quote");
                return false;
            }
            ++pos_;
        }
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        // Whatever touches the closing quote belongs to the token, which is how "ab"*3 keeps its
        // count. With "ab"cd the same rule leads to an unknown token in event.
        token = text_.substr(start, pos_ - start);
        return true;
    }

    void fail(std::string_view token, int line, const char* what) {
        // Quoted text may run over line ends; the message stays one line.
        const std::string_view shown = token.substr(0, token.find_first_of("\r\n"));
        error_ = "line " + std::to_string(line) + ": " + what + ": " + std::string(shown);
        if (shown.size() < token.size()) error_ += "...";
    }

    // Splits "T*n" into T and n; a token without a valid count is taken whole.
    static void split_repeat(std::string_view token, std::string_view& base, long& count, bool& bad) {
        base = token;
        count = 1;
        bad = false;
        // The last star is the one that counts, so **3 is the star key three times. A star at the
        // very start or end is no repeat mark, which leaves * itself as a key.
        const std::size_t star = token.rfind('*');
        if (star == std::string_view::npos || star == 0 || star + 1 >= token.size()) return;
        // Inside quoted text a star is a character.
        if (token[0] == '"' && (closing_quote(token) == std::string_view::npos || closing_quote(token) > star)) return;
        long n = 0;
        if (!number(token.substr(star + 1), n)) return;
        if (n > MAX_REPEAT) {
            bad = true;
            return;
        }
        base = token.substr(0, star);
        // Zero is accepted: the token is still checked but adds no events.
        count = n;
    }

    bool event(std::string_view token, int line) {
        std::string_view base;
        long count = 1;
        bool bad = false;
        split_repeat(token, base, count, bad);
        if (bad) {
            fail(token, line, "repeated too often");
            return false;
        }
        std::vector<ScriptEvent> once;
        // base[0] exists, because next gives no empty token and split_repeat does not cut at a
        // star in first place. An empty text "" passes here and adds nothing.
        if (base[0] == '"' && closing_quote(base) == base.size() - 1) {
            const std::string_view body = base.substr(1, base.size() - 2);
            for (std::size_t i = 0; i < body.size(); ++i) {
                char c = body[i];
                // \" and \\ are escapes; a backslash before anything else is itself.
                if (c == '\\' && i + 1 < body.size() && (body[i + 1] == '"' || body[i + 1] == '\\')) c = body[++i];
                once.push_back({ScriptEvent::KEY, static_cast<unsigned char>(c)});
            }
        } else if (base[0] == '"' && base.size() > 1) {
            fail(token, line, "unknown token");
            return false;
        } else {
            // Only the names are compared in upper case; named_keys gets the token as written, for
            // the sake of single letters.
            const std::string u = upper(base);
            if (u == "SHOT") {
                once.push_back({ScriptEvent::SHOT, 0});
            } else if (u == "CAPSLOCK") {
                once.push_back({ScriptEvent::CAPS_LOCK, 0});
            } else if (const WithNumbers* w = with_numbers(u)) {
                // A count on the last number repeats the whole token.
                long n[2] = {0, 0};
                std::string written(token);
                for (int k = 0; k < w->numbers; ++k) {
                    std::string_view arg;
                    int arg_line = 0;
                    if (!next(arg, arg_line)) {
                        // If next stopped at a quote that is not closed, it has set its own
                        // message, which must stand.
                        if (error_.empty()) fail(written, line, "missing its number");
                        return false;
                    }
                    written += ' ';
                    written += arg;
                    std::string_view arg_base = arg;
                    long arg_count = 1;
                    // Only the last number may carry a count: WAIT 50*3 waits three times, while
                    // in CLICK 10*2 20 the "10*2" is refused as a number. A count on the name
                    // multiplies with it, so WAIT*2 50*3 gives six waits.
                    if (k == w->numbers - 1) split_repeat(arg, arg_base, arg_count, bad);
                    if (bad || !signed_number(arg_base, n[k]) || !w->fits(k, n[k])) {
                        fail(written, arg_line, w->wanted);
                        return false;
                    }
                    count *= arg_count;
                    if (count > MAX_REPEAT) {
                        fail(arg, arg_line, "repeated too often");
                        return false;
                    }
                }
                once.push_back(event_with(u, n));
            } else {
                std::vector<int> keys;
                if (!named_keys(base, keys)) {
                    fail(token, line, "unknown token");
                    return false;
                }
                // The bytes of one key are repeated as a group, so UP*2 gives 0, SCAN_UP, 0,
                // SCAN_UP and the pairs stay together.
                for (int k : keys) once.push_back({ScriptEvent::KEY, k});
            }
        }
        // Checked before anything is inserted, and over the whole script: 1,000,000 events at
        // most. As the first token, a text of 10 characters repeated 100000 times just fits and
        // one of 11 does not.
        if (once.size() * static_cast<std::size_t>(count) + events_.size() > 10 * MAX_REPEAT) {
            fail(token, line, "script too long");
            return false;
        }
        for (long i = 0; i < count; ++i) events_.insert(events_.end(), once.begin(), once.end());
        return true;
    }

    std::string_view text_;
    std::string& error_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::vector<ScriptEvent> events_;
};

}  // namespace

std::optional<std::vector<ScriptEvent>> parse_key_script(std::string_view text, std::string& error) {
    // Needed for more than tidiness: run takes a string that is not empty for a failed parse, so
    // an old message would make a good script fail.
    error.clear();
    return Parser(text, error).run();
}

}  // namespace dos
