// Large scene documents read in runs on several threads come out as the general parser reads them, and a
// fault anywhere in a run fails the whole reading.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/scene/json_reader.h"
#include "engine/scene/plain_json_reader.h"
#include "engine/scene/scene_document.h"

namespace engine {
namespace {

std::string Entry(int i, const std::string& children = "") {
    return R"({"name":"o)" + std::to_string(i) + R"(","position":[)" + std::to_string(i % 17) +
           R"(,1,-2.5],"components":[{"type":"Spinner","speed":1.5,"target":{"object":"o0"}}],"children":[)" +
           children + "]}";
}

// count entries, the one at index 'odd' (if any) replaced by oddText.
std::string Entries(int count, int odd = -1, const std::string& oddText = "") {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += (i ? "," : "") + (i == odd ? oddText : Entry(i));
    return s;
}

std::string Scene(const std::string& roots) {
    return R"({"objects":[)" + roots + "]}";
}

// text inside levels arrays; the entries go four levels below their array.
std::string Nest(const std::string& text, int levels) {
    const auto n = static_cast<std::size_t>(levels);
    return std::string(n, '[') + text + std::string(n, ']');
}

// A few roots, one of which holds the bulk of the level two arrays down, as the shipped levels do; after is
// what follows the large element in its array.
std::string NestedScene(const std::string& after = "") {
    const std::string inner = Entry(1, Entries(1000)) + after;
    return Scene(Entry(0) + "," + Entry(2, Entries(1000, 500, inner)) + "," + Entry(3));
}

TEST(PlainJsonReaderTest, LargeDocumentsReadInRunsAreTheGeneralParsers) {
    const std::string flat = Scene(Entries(1500));
    const std::string nested = NestedScene();
    // An escaped quote before a bracket, inside a run: the bracket is the string's.
    const std::string escaped = Scene(Entries(1500, 700, R"({"name":"a\"]\\","text":"b\n\"c\""})"));
    const std::string deepest = Nest(Entries(1500), 124);  // the reader's deepest, 128 levels
    const std::string cases[] = {flat, nested, nlohmann::json::parse(nested).dump(2), escaped, deepest};
    for (const std::string& text : cases) {
        ASSERT_GT(text.size(), 2 * PlainJsonReader::kSplitBytes);
        nlohmann::json general, runs, whole;
        std::string error;
        ASSERT_TRUE(ParseJsonDocument(text, general, error)) << error;
        ASSERT_TRUE(PlainJsonReader(text).Read(runs));
        ASSERT_TRUE(PlainJsonReader(text, false).Read(whole));
        EXPECT_EQ(runs.dump(), general.dump());
        EXPECT_EQ(runs.dump(), whole.dump());
    }
}

TEST(PlainJsonReaderTest, AFaultInsideARunFailsTheReadingAsTheGeneralParserWouldWordIt) {
    std::string deep;
    for (int i = 0; i < 200; ++i)
        deep = "[" + deep + "]";
    const std::string cases[] = {
        Scene(Entries(1500, 700, R"({"name":"a"} {"name":"b"})")),  // a missing comma
        Scene(Entries(1500, 700, R"({"name":[1,2}})")),             // brackets crossed
        Scene(Entries(1500, 700, "")),                              // an empty element
        Scene(Entries(1500) + ","),                                 // a trailing comma
        R"({"objects":[)" + Entries(1500) + "}}",                   // the array closed as an object
        Scene(Entries(1500, 700, R"({"name":"caf\u00e9"})")),       // an escape: the general parser takes it
        Nest(Entries(1500), 125),                                   // one level too deep for this reader
        Scene(Entries(1500, 700, deep)),         // too deep here, not for the general parser
        Scene(Entries(1500)).substr(0, 100000),  // cut short
        NestedScene(" " + Entry(4)),             // a missing comma after a large element
    };
    for (const std::string& text : cases) {
        nlohmann::json out;
        EXPECT_FALSE(PlainJsonReader(text).Read(out)) << text.substr(0, 80);
        nlohmann::json general, scene;
        std::string e1, e2;
        const bool ok1 = ParseJsonDocument(text, general, e1);
        EXPECT_EQ(ParseSceneDocument(text, scene, e2), ok1);
        EXPECT_EQ(e2, e1);
        EXPECT_EQ(scene.dump(), general.dump());
    }
}

}  // namespace
}  // namespace engine
