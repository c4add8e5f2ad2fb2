// Writes the summary of the editor's keys that the page's start shows, as
// HTML on standard output: the key table's rows in its order, each key
// named as the manual names it and said in the words of the help screen
// (?), so that the page never keeps a copy of its own.

#include <cstdio>
#include <string>
#include <string_view>

#include "editor/key_table.h"
#include "platform/standard_output.h"

namespace {

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

// The manual's `name` marks become the page's <kbd>name</kbd>.
std::string keys_html(std::string_view keys) {
    std::string out;
    bool in_key = false;
    std::size_t from = 0;
    for (std::size_t tick = keys.find('`'); tick != std::string_view::npos; tick = keys.find('`', from)) {
        out += escaped(keys.substr(from, tick - from));
        out += in_key ? "</kbd>" : "<kbd>";
        in_key = !in_key;
        from = tick + 1;
    }
    return out + escaped(keys.substr(from));
}

}  // namespace

int main() {
    std::string html = "<table id=\"key-summary\">\n<tr><th>Key</th><th>Does</th></tr>\n";
    for (const KeyRow& row : editor_keys())
        html += "<tr><td>" + keys_html(row.keys) + "</td><td>" + escaped(row.short_text) + "</td></tr>\n";
    html += "</table>\n";
    return dos::print_text(stdout, html) ? 0 : 1;
}
