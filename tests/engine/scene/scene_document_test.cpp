// Scene documents read by the plain reader give what the general parser gives, errors included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/scene/json_reader.h"
#include "engine/scene/scene_document.h"

namespace engine {
namespace {

::testing::AssertionResult SameAsTheGeneralParser(const std::string& text) {
    // Success means the two parsers agree, not that the text is valid: if both refuse it with the
    // same message the check passes, and the values are not looked at.
    nlohmann::json general, scene;
    std::string e1, e2;
    const bool ok1 = ParseJsonDocument(text, general, e1);
    const bool ok2 = ParseSceneDocument(text, scene, e2);
    if (ok1 != ok2 || e1 != e2) return ::testing::AssertionFailure() << "'" << e1 << "' / '" << e2 << "'";
    if (!ok1) return ::testing::AssertionSuccess();
    // Equal values of equal types: 1 and 1.0 differ in type and would compare equal.
    if (general != scene || general.dump() != scene.dump())
        return ::testing::AssertionFailure() << scene.dump();
    return ::testing::AssertionSuccess();
}

TEST(SceneDocumentTest, ValuesAndTypesAreTheGeneralParsers) {
    // The number row goes to the edges of the types: the largest unsigned and the smallest signed
    // 64-bit integer, an integer too long for either, a value beyond the range of double and one
    // at its smallest.
    const std::string cases[] = {
        R"({"objects": [{"name": "Crate", "position": [1.5, -2, 3e-2], "active": true, "layer": 8,
            "components": [{"type": "T", "list": [[], {}, [0, -0, 10, 1.0, 1E3, 0.1]], "ref": null}],
            "children": []}]})",
        "{\n\t\"a\" : 1 , \"a\" : 2 ,\r\n \"b\":{\"c\":[{\"d\":[]}]}}",  // a repeated key keeps the last
        R"([18446744073709551615, -9223372036854775808, 123456789012345678901234, 1e400, 4.9e-324])",
        R"({"name": "caf\u00e9 \"quoted\" \\ done", "utf8": "é"})",  // escapes and non-ASCII: general parser
        R"({"text": "Test\nDrive \"q\" \\ \/ \b\f\r\t", "\"key\"": ["\"]"]})",  // two-character escapes
        R"("just a string")",
        "  17  ",
    };
    for (const std::string& text : cases)
        EXPECT_TRUE(SameAsTheGeneralParser(text)) << text;
    // 300 opening and 300 closing brackets make one valid value, so both parsers must follow the
    // nesting all the way down and back.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "[";
    for (int i = 0; i < 300; ++i)
        deep += "]";
    EXPECT_TRUE(SameAsTheGeneralParser(deep));
}

TEST(SceneDocumentTest, FaultsReadAsTheGeneralParserReportsThem) {
    // Raw literals hand the backslashes to the parser, so R"(["a\)" ends in the middle of an
    // escape. The plain literal with \t puts a real tab byte inside the string. An input that both
    // parsers accept would pass here too.
    const std::string cases[] = {
        "",     "{",     R"({"a": 1,})",   R"({"a" 1})", "[1 2]",       "[01]",     "[1.]",     "[.5]",
        "[1e]", "[-]",   "[tru]",          "[nulll]",    "{} {}",       "[\"\t\"]", "{'a': 1}", "// no\n{}",
        "[+1]", "[NaN]", "\xEF\xBB\xBF{}", R"(["\x"])",  R"(["\u12"])", R"(["a\)",
    };
    for (const std::string& text : cases)
        EXPECT_TRUE(SameAsTheGeneralParser(text)) << text;
}

}  // namespace
}  // namespace engine
