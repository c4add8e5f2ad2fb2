#pragma once
// A small reader of JSON text (RFC 8259) into a tree, for the tool's JSON
// import, and the quoting of strings for its JSON outputs. Nesting is
// limited, so no input can exhaust the stack.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Json {
    enum Type { NUL, BOOLEAN, NUMBER, STRING, ARRAY, OBJECT } type = NUL;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> items;         // ARRAY; the members' values of an OBJECT, in the order of the text
    std::vector<std::string> names;  // OBJECT: the name of each member

    // The member of that name (the last of equals), or nullptr.
    const Json* member(std::string_view name) const;
};

struct JsonReading {
    std::optional<Json> value;
    std::string error;  // "line 3: expected ',' or '}'"; empty on success
};
JsonReading read_json(std::string_view text);

// The text as a JSON string, quotes included: "tracks/\"a\"/race.lp".
std::string json_quoted(std::string_view text);
