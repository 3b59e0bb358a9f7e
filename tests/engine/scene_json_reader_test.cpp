// JSON-with-comments reader: values, comments, positions by pointer, and syntax errors with
// line and column.
#include "engine/reflect/json_reader.h"
#include "tests/support/json_positions_check.h"
#include "tests/support/read_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

namespace engine {
namespace {

// Feeds texts to ParseJsonWithComments and checks both things a successful parse leaves in a
// JsonDocument: the values under root, and the line and column of each value or key, asked for by
// JSON pointer. A refused text returns false and puts its place and reason in the error string.
// Position checks mostly go through ExpectPlaces, which parses a text once and compares a table of
// Place rows. Two tests use outside yardsticks instead of tables: the JSON files under content,
// and nlohmann's own parser. Lines and columns count from 1.
TEST(SceneJsonReader, ReadsValuesAndSkipsComments) {
    const char* text = R"(// leading comment
{
  /* block
     comment */ "a": 1, // after a member
  "b": [true, false, null, -2.5e1, 18446744073709551615],
  "c": "x\"\\\/\n\u00e9\ud83d\ude00 é",
  "d": {}
})";
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(ParseJsonWithComments(text, "t.json", doc, error)) << error;
    EXPECT_EQ(doc.root["a"], 1);
    EXPECT_TRUE(doc.root["a"].is_number_integer());
    EXPECT_EQ(doc.root["b"][3].get<double>(), -25.0);
    // This is 2^64 - 1, which fits no signed 64-bit integer and no double exactly, so it only
    // comes back right if the reader keeps it as an unsigned integer.
    EXPECT_EQ(doc.root["b"][4].get<std::uint64_t>(), 18446744073709551615ull);
    EXPECT_EQ(doc.root["c"], "x\"\\/\n\xC3\xA9\xF0\x9F\x98\x80 \xC3\xA9");
    EXPECT_TRUE(doc.root["d"].is_object());
}

// Where `pointer` (its key with `key`) is said to stand in `text`.
struct Place {
    const char* pointer;
    // True asks for the key's opening quote, false for the first character of the value.
    bool key;
    int line, column;
};

// Returns void because ASSERT_TRUE needs it. A failed parse leaves only this helper, so the
// calling test goes on to its next statement.
void ExpectPlaces(const char* text, std::initializer_list<Place> places) {
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(ParseJsonWithComments(text, "t.json", doc, error)) << error;
    for (const Place& c : places) {
        const SourcePos p = c.key ? doc.KeyPosOf(c.pointer) : doc.PosOf(c.pointer);
        EXPECT_EQ(p.line, c.line) << c.pointer << (c.key ? " (key)" : "");
        EXPECT_EQ(p.column, c.column) << c.pointer << (c.key ? " (key)" : "");
    }
}

TEST(SceneJsonReader, RecordsValueAndKeyPositions) {
    const char* text = "{\n  \"objects\": [\n    {\"name\": \"é\", \"x\": 3}\n  ]\n}";
    ExpectPlaces(text, {
                           {"", false, 1, 1},
                           {"/objects", true, 2, 3},
                           {"/objects", false, 2, 14},
                           {"/objects/0", false, 3, 5},
                           {"/objects/0/name", false, 3, 14},
                           // Columns count characters: "é" is two bytes but one column.
                           {"/objects/0/x", true, 3, 19},
                           {"/objects/0/x", false, 3, 24},
                           // Unknown pointers fall back to the nearest recorded ancestor.
                           {"/objects/0/missing/deeper", false, 3, 5},
                       });
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(ParseJsonWithComments(text, "t.json", doc, error)) << error;
    // Where joins the name given at parse time with the position, here the key's column 19 and not
    // the value's 24.
    EXPECT_EQ(doc.Where("/objects/0/x", true), "t.json:3:19");
}

TEST(SceneJsonReader, EscapesPointerTokens) {
    JsonDocument doc;
    std::string error;
    // In a pointer "/" separates tokens, so a slash inside a key is written ~1 and a tilde ~0. The
    // 5 stands at column 11; a lookup that failed to decode the token would fall back to the root
    // at column 1.
    ASSERT_TRUE(ParseJsonWithComments("{\"a/b~c\": 5}", "t.json", doc, error)) << error;
    EXPECT_EQ(doc.PosOf("/a~1b~0c").column, 11);
}

TEST(SceneJsonReader, PointersThatNameNoValueStopAtTheNearestOne) {
    // The column tells which ancestor a failed lookup stopped at: 1 is the root, 17 the list, 38
    // the object "o" and 64 the text "t". The twenty-digit index is larger than 64 bits can hold,
    // so it must end at the list as well, not wrap round to a real item.
    ExpectPlaces(R"({"": 1, "list": [10, 11, [12]], "o": {"0": "z", "~x": 2}, "s": "t"})",
                 {
                     {"/", false, 1, 6}, // the empty key
                     {"/", true, 1, 2},
                     {"/list/1", false, 1, 22},
                     {"/list/1", true, 1, 22}, // an item has no key: its own place
                     {"/list/2/0", false, 1, 27},
                     {"/list/01", false, 1, 17}, // not an index the reader writes: the list
                     {"/list/-1", false, 1, 17},
                     {"/list/3", false, 1, 17},
                     {"/list/99999999999999999999", false, 1, 17},
                     {"/list/", false, 1, 17},
                     {"/o/0", false, 1, 44}, // a key that looks like an index
                     {"/o/~0x", true, 1, 49},
                     {"/o/~2x", false, 1, 38}, // not an escape the reader writes
                     {"/o/~", false, 1, 38},
                     {"/s/0", false, 1, 64}, // below a text
                     {"/missing", true, 1, 1},
                     {"list/1", false, 1, 1}, // not a pointer: the root
                 });
    // A document that never parsed has no places.
    const JsonDocument empty;
    EXPECT_EQ(empty.PosOf("").line, 0);
    EXPECT_EQ(empty.KeyPosOf("/a").line, 0);
}

TEST(SceneJsonReader, EveryShippedValueIsFoundWhereItStands) {
    int files = 0;
    const std::filesystem::path content = std::filesystem::path(GUNSTAND_SOURCE_DIR) / "content";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content)) {
        if (entry.path().extension() != ".json")
            continue;
        const std::string text = test::ReadText(entry.path());
        JsonDocument doc;
        std::string error;
        // A file that does not parse ends the whole test here, while a wrong position below is
        // reported and the walk goes on to the next file.
        ASSERT_TRUE(ParseJsonWithComments(text, entry.path().string(), doc, error)) << error;
        bool ok = false;
        const std::string bad = test::FirstBadPosition(doc, text, ok);
        EXPECT_TRUE(ok) << entry.path() << ": wrong place for \"" << bad << "\" (" << doc.Where(bad)
                        << ")";
        ++files;
    }
    // Without a lower bound the test would pass on a folder in which no JSON file was found.
    EXPECT_GT(files, 10);
}

TEST(SceneJsonReader, SyntaxErrorsNameLineColumnAndReason) {
    struct Case {
        const char* text;
        // The start the message must have. The closing colon matters: without it, an expected
        // column 1 would also match 14.
        const char* where;
        const char* reason;
    } cases[] = {
        {"{\n  \"a\": 1\n  \"b\": 2\n}", "f.json:3:3:", "expected ',' or '}'"},
        {"[1 2]", "f.json:1:4:", "expected ',' or ']'"},
        {"{\"a\": 1,}", "f.json:1:9:", "trailing comma"},
        {"[1,]", "f.json:1:4:", "trailing comma"},
        {"{\"a\" 1}", "f.json:1:6:", "expected ':'"},
        {"{a: 1}", "f.json:1:2:", "expected a key"},
        {"{\"a\": tru}", "f.json:1:7:", "expected a value"},
        {"{\"a\": 'x'}", "f.json:1:7:", "double quotes"},
        {"{\"a\": 01}", "f.json:1:7:", "do not start with 0"},
        {"{\"a\": 1.}", "f.json:1:9:", "decimal point"},
        {"{\"a\": 1e999}", "f.json:1:7:", "out of range"},
        {"{\"a\": \"x}", "f.json:1:7:", "never closed"},
        {"{\"a\": \"\\q\"}", "f.json:1:9:", "unknown escape"},
        {"{\"a\": \"\\ud800\"}", "f.json:1:14:", "surrogate"},
        {"{\"a\": \"\xC3\"}", "f.json:1:8:", "invalid UTF-8"},
        {"{\"a\": 1, \"a\": 2}", "f.json:1:10:", "duplicate key \"a\""},
        {"{\n/* open\n", "f.json:2:1:", "never closed"},
        {"{\"a\": 1} / x", "f.json:1:10:", "comments start with"},
        {"{\"a\": 1} 2", "f.json:1:10:", "after the end"},
        {"  // only a comment\n", "f.json:2:1:", "empty"},
        {"{\"a\": [", "f.json:1:8:", "end of file"},
        {"{\"é\": 1 \"b\": 2}", "f.json:1:9:", "expected ',' or '}'"},
    };
    for (const Case& c : cases) {
        JsonDocument doc;
        std::string error;
        EXPECT_FALSE(ParseJsonWithComments(c.text, "f.json", doc, error)) << c.text;
        // rfind with position 0 can only match at the very start, so this is a prefix test; the
        // reason below may stand anywhere in the message.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(SceneJsonReader, DeepNestingIsAnErrorNotACrash) {
    // The brackets balance, so depth is the only ground for refusing this text.
    const std::string text = std::string(100000, '[') + std::string(100000, ']');
    JsonDocument doc;
    std::string error;
    EXPECT_FALSE(ParseJsonWithComments(text, "f.json", doc, error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

TEST(SceneJsonReader, ReadsWhatNlohmannReadsWhereBothAccept) {
    // Line ends of every kind end a // comment, as they do for nlohmann.
    const char* texts[] = {
        "{\"a\": 1, // note\r\"b\": 2}",
        "{\"a\": 1, // note\r\n\"b\": 2}",
        "{\"a\": 1, // note\n\"b\": 2}",
        "{\"a\": [1, /* x\r */ 2], \"b\": 2}",
        "{\"big\": 18446744073709551615, \"neg\": -9223372036854775808, \"b\": 2}",
        "{\"f\": 1.5e300, \"z\": -0.0, \"e\": \"\\u00e9\\ud83d\\ude00\", \"b\": 2}",
    };
    for (const char* text : texts) {
        JsonDocument doc;
        std::string error;
        ASSERT_TRUE(ParseJsonWithComments(text, "f.json", doc, error)) << text << ": " << error;
        // The arguments are no callback, no exceptions and comments ignored. With exceptions off,
        // a failed parse gives a discarded value, which the next line rules out.
        const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, false, true);
        ASSERT_FALSE(theirs.is_discarded()) << text;
        EXPECT_EQ(doc.root, theirs) << text;
        // "b" comes last in each text, so it is lost if a comment runs on past its line end.
        EXPECT_EQ(doc.root["b"], 2) << text;
    }
}

} // namespace
} // namespace engine
