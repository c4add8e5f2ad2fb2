/*
 * Reads JSON text into a tree of Json values and quotes strings for writing. The reader is a
 * recursive descent over one shared position: document calls value, which picks a method by the
 * next character, and object and array call value again for what they hold. Each method leaves the
 * position just after what it read. A failure records its message and returns false, which unwinds
 * all the callers, and document then hands out the error instead of the value.
 */
#include "data/json.h"

#include <charconv>
#include <cstdio>
#include <cstdint>

#include "data/std_fallbacks.h"

namespace {

// Bounds the recursion, so that a long run of '[' can't exhaust the stack. The outermost value has
// depth 0, so 65 levels pass and a value on the 66th is refused.
constexpr int MAX_DEPTH = 64;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    JsonReading document() {
        JsonReading r;
        Json v;
        skip_space();
        if (!value(v, 0)) {
            r.error = error_;
            return r;
        }
        skip_space();
        // One document is one value: "{} x" is refused here, though the object itself read well.
        if (at_ < text_.size()) {
            fail("text after the end of the document");
            r.error = error_;
            return r;
        }
        r.value = std::move(v);
        return r;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::string error_;

    // Keeps the first message only and returns false, so callers can write `return fail(...)`. The
    // line is one more than the line feeds before the current position; move the position before
    // calling and the number may change.
    bool fail(const std::string& what) {
        if (error_.empty()) {
            int line = 1;
            for (std::size_t k = 0; k < at_ && k < text_.size(); ++k) line += text_[k] == '\n';
            error_ = "line " + std::to_string(line) + ": " + what;
        }
        return false;
    }
    bool more() const { return at_ < text_.size(); }
    char peek() const { return text_[at_]; }
    void skip_space() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
    }
    // Checks no boundary after the word: "trueish" passes here and is refused by the caller, which
    // finds "ish" where a comma, a closing bracket or the end belongs.
    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return fail("not a JSON value");
        at_ += w.size();
        return true;
    }

    // Callers skip white space first, as a space would fall through to number and fail. The check
    // for more text must precede peek, which doesn't look for the end.
    bool value(Json& v, int depth) {
        if (!more()) return fail("the document ends where a value belongs");
        if (depth > MAX_DEPTH) return fail("nested too deep");
        switch (peek()) {
        case '{': return object(v, depth);
        case '[': return array(v, depth);
        case '"': v.type = Json::STRING; return string(v.string);
        case 't': v.type = Json::BOOLEAN; v.boolean = true; return word("true");
        case 'f': v.type = Json::BOOLEAN; v.boolean = false; return word("false");
        case 'n': v.type = Json::NUL; return word("null");
        default: return number(v);
        }
    }

    bool object(Json& v, int depth) {
        v.type = Json::OBJECT;
        ++at_;
        skip_space();
        // The empty object is settled before the loop, which demands a member name on every round;
        // this is also why a comma before '}' is refused.
        if (more() && peek() == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skip_space();
            if (!more() || peek() != '"') return fail("expected a member name");
            std::string name;
            if (!string(name)) return false;
            skip_space();
            if (!more() || peek() != ':') return fail("expected ':'");
            ++at_;
            skip_space();
            Json member;
            if (!value(member, depth + 1)) return false;
            // Name and value are pushed together, so names[k] belongs to items[k]. A repeated name
            // is kept as another pair.
            v.names.push_back(std::move(name));
            v.items.push_back(std::move(member));
            skip_space();
            if (more() && peek() == ',') {
                ++at_;
                continue;
            }
            if (more() && peek() == '}') {
                ++at_;
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    bool array(Json& v, int depth) {
        v.type = Json::ARRAY;
        ++at_;
        skip_space();
        if (more() && peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            skip_space();
            Json item;
            // After a comma another item is required: "[1,]" brings value to the ']', where number
            // refuses it.
            if (!value(item, depth + 1)) return false;
            v.items.push_back(std::move(item));
            skip_space();
            if (more() && peek() == ',') {
                ++at_;
                continue;
            }
            if (more() && peek() == ']') {
                ++at_;
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    // Walks the JSON grammar first and converts afterwards, since from_chars is looser and would
    // take "1." or ".5".
    bool number(Json& v) {
        const std::size_t start = at_;
        if (more() && peek() == '-') ++at_;
        if (!more() || !digit(peek())) return fail("not a JSON value");
        // A leading zero stands alone: "012" is read as 0, and the caller then refuses the "12"
        // that follows.
        if (peek() == '0') ++at_;
        else while (more() && digit(peek())) ++at_;
        if (more() && peek() == '.') {
            ++at_;
            if (!more() || !digit(peek())) return fail("a digit must follow the point");
            while (more() && digit(peek())) ++at_;
        }
        if (more() && (peek() == 'e' || peek() == 'E')) {
            ++at_;
            if (more() && (peek() == '+' || peek() == '-')) ++at_;
            if (!more() || !digit(peek())) return fail("a digit must follow the exponent");
            while (more() && digit(peek())) ++at_;
        }
        v.type = Json::NUMBER;
        const auto [end, ec] = compat::from_chars(text_.data() + start, text_.data() + at_, v.number);
        (void)end;
        // The scan has already fixed where the number ends, so the conversion can add only a
        // failure of range.
        if (ec != std::errc{}) return fail("a number out of range");
        return true;
    }

    // Writes a code point in one to four bytes, the first telling the length and the others
    // carrying six bits each: U+00E9 becomes C3 A9. Surrogates must not come here; string refuses
    // them or joins them first.
    static void append_utf8(std::string& out, std::uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    bool hex4(std::uint32_t& c) {
        if (at_ + 4 > text_.size()) return fail("a \\u escape wants four hex digits");
        c = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = text_[at_++];
            const int d = digit(h) ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
            if (d < 0) return fail("a \\u escape wants four hex digits");
            c = c << 4 | static_cast<std::uint32_t>(d);
        }
        return true;
    }

    // Starts on the opening quote and ends after the closing one. It appends to `out` without
    // clearing it, so callers pass an empty string. Bytes from 0x20 up, other than the quote and
    // backslash, are copied as they stand.
    bool string(std::string& out) {
        ++at_;  // the opening quote
        for (;;) {
            if (!more()) return fail("a string without its closing quote");
            const char c = text_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (!more()) return fail("a string without its closing quote");
            const char e = text_[at_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!hex4(cp)) return false;
                if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(at_, 2) == "\\u") {
                    at_ += 2;
                    std::uint32_t low = 0;
                    if (!hex4(low)) return false;
                    if (low < 0xDC00 || low > 0xDFFF) return fail("a broken surrogate pair");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    return fail("a broken surrogate pair");
                }
                append_utf8(out, cp);
                break;
            }
            default: return fail("an unknown escape in a string");
            }
        }
    }
};

}  // namespace

// The last of several members with the same name wins; null when there is none. The pointer leads
// into items, so it lasts only as long as they stay in place.
const Json* Json::member(std::string_view name) const {
    const Json* found = nullptr;
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == name) found = &items[k];
    return found;
}

JsonReading read_json(std::string_view text) { return Reader(text).document(); }

std::string json_quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast matters where char is signed: bytes of UTF-8 sequences would be negative
            // there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escape[8];
                // The escape takes six characters and its terminator, within the eight.
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}
