// Scene documents parsed in pieces give what one parse of the whole text gives, errors included.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/scene/json_reader.h"
#include "engine/scene/scene_document.h"

namespace engine {
namespace {

// n objects with awkward strings (escaped quotes, brackets, braces, commas), nesting and numbers, between
// other top-level keys.
std::string Document(int n, const std::string& space = " ") {
    std::string objects;
    for (int i = 0; i < n; ++i) {
        if (i > 0) objects += "," + space;
        objects += "{\"name\":\"o" + std::to_string(i) + " \\\"[{,}]\\\" \\\\\"," + space + "\"position\":[" +
                   std::to_string(i) + ".5,-1e-3,2]," +
                   "\"components\":[{\"type\":\"T\",\"list\":[[1],[],{\"k\":null}],\"flag\":true}]," +
                   "\"children\":[{\"name\":\"c\\u00e9\"}]}";
    }
    return "{" + space + "\"version\":1," + space + "\"objects\":" + space + "[" + space + objects + space +
           "]," + space + "\"after\":{\"x\":[1,2]}" + space + "}";
}

TEST(SceneDocumentTest, PiecesGiveTheWholeParse) {
    for (const std::string& space : {std::string(""), std::string(" \n\t")}) {
        for (int n : {0, 3, 700}) {
            const std::string text = Document(n, space);
            nlohmann::json whole, pieces;
            std::string e1, e2;
            ASSERT_TRUE(ParseJsonDocument(text, whole, e1)) << e1;
            ASSERT_TRUE(ParseSceneDocument(text, pieces, e2)) << e2;
            EXPECT_EQ(pieces, whole) << n << " objects";
            EXPECT_EQ(pieces["objects"].size(), static_cast<std::size_t>(n));
        }
    }
}

TEST(SceneDocumentTest, FaultsReadAsTheWholeParseReportsThem) {
    std::string broken = Document(700);
    broken.insert(broken.find("\"o500"), "\"oops\": ");  // a key inside an array, deep in the text
    const std::string cases[] = {broken, Document(700).substr(0, 5000), "[1, 2]", "{\"objects\": 3}",
                                 "{\"objects\": [], \"objects\": [1]}"};
    for (const std::string& text : cases) {
        nlohmann::json whole, pieces;
        std::string e1, e2;
        const bool ok1 = ParseJsonDocument(text, whole, e1);
        const bool ok2 = ParseSceneDocument(text, pieces, e2);
        EXPECT_EQ(ok1, ok2);
        EXPECT_EQ(e1, e2);
        if (ok1) {
            EXPECT_EQ(whole, pieces);
        }
    }
}

}  // namespace
}  // namespace engine
