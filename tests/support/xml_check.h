/*
 * Reads a string of XML in one forward pass and yields either a list of its elements or the first
 * fault with its byte offset. One index moves through the input while a stack of open elements
 * decides where text belongs and which end tag may come next. An element enters the list when its
 * start tag has been read, so a parent comes before its children. Check the error before trusting
 * the elements: a failed parse still returns those read up to the fault.
 */
#pragma once
// A strict reader of well-formed XML for the tests of the SVG and HTML the
// tools write: tags nested and closed, attributes quoted and not repeated,
// every '&' an entity, one root element. It keeps each element's name and
// attributes, in document order, for the tests to look at.

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace test {

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // the text directly inside it
};

struct XmlDocument {
    std::string error;  // empty when the document is well-formed
    std::vector<XmlElement> elements;
    // The pointers lead into this document's own list, so the document must outlive them and its
    // list must not change meanwhile.
    std::vector<const XmlElement*> named(const std::string& name) const {
        std::vector<const XmlElement*> out;
        for (const XmlElement& e : elements)
            if (e.name == name) out.push_back(&e);
        return out;
    }
};

inline XmlDocument parse_xml(const std::string& s) {
    XmlDocument doc;
    // Indices rather than pointers, because adding an element can move the whole vector.
    std::vector<std::size_t> open;  // indices into doc.elements
    std::size_t i = 0;
    int roots = 0;
    // Captures the position by reference, so the offset, counted from 0, is where reading stood
    // when the fault was found.
    auto fail = [&](const std::string& why) {
        doc.error = why + " at byte " + std::to_string(i);
        return doc;
    };
    auto name_char = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
    };
    // The semicolon may be at most 10 bytes after the &, which leaves room for &#x10FFFF; at 9. A
    // named entity outside the five listed is refused.
    auto entity_ok = [&](std::size_t at) {
        const std::size_t end = s.find(';', at);
        if (end == std::string::npos || end - at > 10) return false;
        const std::string e = s.substr(at + 1, end - at - 1);
        if (e == "amp" || e == "lt" || e == "gt" || e == "quot" || e == "apos") return true;
        if (e.size() > 1 && e[0] == '#')
            return e.find_first_not_of(e[1] == 'x' ? "0123456789abcdefABCDEF" : "0123456789", e[1] == 'x' ? 2 : 1) ==
                   std::string::npos;
        return false;
    };
    while (i < s.size()) {
        if (s[i] != '<') {
            if (s[i] == '&' && !entity_ok(i)) return fail("a bare &");
            if (open.empty() && !std::isspace(static_cast<unsigned char>(s[i]))) return fail("text outside the root");
            // Entities are checked but stay undecoded. Text goes to the innermost open element:
            // <a>x<b>y</b>z</a> gives a "xz" and b "y".
            if (!open.empty()) doc.elements[open.back()].text += s[i];
            ++i;
            continue;
        }
        // On failure the position stays put, so the error points at the start of the unclosed
        // construct.
        auto skip_to = [&](const char* end) {
            const std::size_t at = s.find(end, i);
            if (at == std::string::npos) return false;
            i = at + std::string(end).size();
            return true;
        };
        // Comments and CDATA must be tested before the declarations below, whose "<!" would match
        // them too. The content of both is skipped and reaches no element's text.
        if (s.compare(i, 4, "<!--") == 0) {
            if (!skip_to("-->")) return fail("an unclosed comment");
            continue;
        }
        if (s.compare(i, 9, "<![CDATA[") == 0) {
            if (!skip_to("]]>")) return fail("an unclosed CDATA section");
            continue;
        }
        if (s.compare(i, 2, "<?") == 0 || s.compare(i, 2, "<!") == 0) {
            if (!open.empty() || roots) return fail("a declaration inside the document");
            if (!skip_to(">")) return fail("an unclosed declaration");
            continue;
        }
        // With '<' as the last byte this reads the string's terminating null, and the empty name
        // then fails.
        const bool closing = s[i + 1] == '/';
        i += closing ? 2 : 1;
        std::string name;
        while (i < s.size() && name_char(s[i])) name += s[i++];
        if (name.empty()) return fail("a tag without a name");
        if (closing) {
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
            if (i >= s.size() || s[i] != '>') return fail("a bad end tag");
            ++i;
            // The name must be that of the innermost open element, so <a><b></a> fails at </a>.
            if (open.empty() || doc.elements[open.back()].name != name) return fail("</" + name + "> closes nothing open");
            open.pop_back();
            continue;
        }
        // The count rises only when nothing is open, so nested elements leave it alone.
        if (open.empty() && roots++) return fail("a second root element");
        XmlElement element{name, {}, {}};
        bool empty = false;
        for (;;) {
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
            if (i >= s.size()) return fail("an unclosed tag");
            if (s[i] == '>') {
                ++i;
                break;
            }
            if (s.compare(i, 2, "/>") == 0) {
                i += 2;
                empty = true;
                break;
            }
            std::string attribute;
            while (i < s.size() && name_char(s[i])) attribute += s[i++];
            // The bounds test comes before the reads of the two bytes. Spaces around '=' are
            // refused.
            if (attribute.empty() || i + 1 >= s.size() || s[i] != '=' || (s[i + 1] != '"' && s[i + 1] != '\''))
                return fail("an attribute without a quoted value in <" + name + ">");
            const char quote = s[i + 1];
            i += 2;
            std::string value;
            while (i < s.size() && s[i] != quote) {
                if (s[i] == '<') return fail("a '<' in an attribute");
                if (s[i] == '&' && !entity_ok(i)) return fail("a bare & in an attribute");
                value += s[i++];
            }
            if (i >= s.size()) return fail("an unclosed attribute");
            ++i;
            if (!element.attributes.emplace(attribute, value).second) return fail("a repeated attribute " + attribute);
        }
        doc.elements.push_back(std::move(element));
        // A self-closed element is listed but never opened, as no end tag will come to pop it.
        if (!empty) open.push_back(doc.elements.size() - 1);
    }
    if (!open.empty()) return fail("<" + doc.elements[open.back()].name + "> is never closed");
    // Reached by input that is empty or holds just spaces, comments or declarations.
    if (!roots) return fail("no root element");
    return doc;
}

}  // namespace test
