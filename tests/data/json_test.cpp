// The JSON reader under the tool's imports and its JSON outputs' quoting.

#include <gtest/gtest.h>

#include "data/json.h"

namespace {

TEST(Json, ReadsDocuments) {
    const JsonReading r = read_json(
        " {\"a\": [1, -2.5e3, true, false, null], \"s\": \"q\\\"\\\\\\/\\n\\u00e9\\ud83d\\ude00\", \"a\": {}}\n");
    ASSERT_TRUE(r.value) << r.error;
    const Json& doc = *r.value;
    ASSERT_EQ(doc.type, Json::OBJECT);
    EXPECT_EQ(doc.names, (std::vector<std::string>{"a", "s", "a"}));
    // names and items run in parallel and keep both members called "a". member() returns the last
    // of them, the empty object.
    EXPECT_EQ(doc.member("a")->type, Json::OBJECT) << "the last of equal names";
    // Only the index still reaches the first "a", the list.
    const Json& list = doc.items[0];
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items[1].number, -2500);
    EXPECT_TRUE(list.items[2].boolean);
    EXPECT_EQ(list.items[4].type, Json::NUL);
    EXPECT_EQ(doc.member("s")->string, "q\"\\/\n\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(doc.member("missing"), nullptr);
}

TEST(Json, RefusesWhatIsNotJsonAndSaysWhere) {
    // Each error is part of the message. In "[01]" the number ends after its 0, so the 1 stands
    // where a comma or bracket belongs.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "line 1: the document ends"},
        {"{\"a\": 1,\n\"b\" 2}", "line 2: expected ':'"},
        {"[1, 2", "line 1: expected ',' or ']'"},
        {"[01]", "expected ',' or ']'"},
        {"[1.]", "a digit must follow the point"},
        {"[NaN]", "not a JSON value"},
        {"\"tab\there\"", "a control character"},
        {"\"\\ud800\"", "a broken surrogate pair"},
        {"{} {}", "text after the end"},
        {std::string(100, '['), "nested too deep"},
    };
    for (const auto& c : cases) {
        const JsonReading r = read_json(c.text);
        EXPECT_FALSE(r.value) << c.text;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.text << ": " << r.error;
    }
}

TEST(Json, QuotesStringsItReadsBack) {
    const std::string text = "tracks/\"a\"\\b\n\x01 \xC3\xA9";
    EXPECT_EQ(json_quoted(text), "\"tracks/\\\"a\\\"\\\\b\\n\\u0001 \xC3\xA9\"");
    const JsonReading r = read_json(json_quoted(text));
    ASSERT_TRUE(r.value) << r.error;
    EXPECT_EQ(r.value->string, text);
}

}  // namespace
