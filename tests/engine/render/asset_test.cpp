/*
 * Checks render data without opening a window: textures, materials, sprites, and the JSON forms
 * that build materials and meshes. Each test builds its objects in memory and reads them back
 * through their accessors, while the PNG round trip also writes a file to the temporary directory
 * and removes it. The image and JSON loaders are held to one contract: a null result on failure,
 * with the reason left in an error string, so successful loads are asserted with that string as
 * the message. The last test sends malformed documents through the same two JSON functions that
 * the test before it uses with good ones.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/render_fields.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

TEST(TextureTest, R8ReadsAsWhiteWithAlphaAndClampsCoordinates) {
    Texture t(4, 2, TextureFormat::R8);
    t.SetPixel32(1, 1, Color32(10, 20, 30, 200));
    // Index 5 is row 1 times width 4 plus column 1, so this also fixes the layout at one byte per
    // texel with no row padding.
    EXPECT_EQ(t.pixelData()[5], 200);  // only the alpha is stored
    const Color32 c = t.GetPixel32(1, 1);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.a, 200);
    EXPECT_EQ(t.GetPixel32(9, 9).a, t.GetPixel32(3, 1).a);
    // Reads outside the texture clamp to the nearest edge, so (9, 9) above reads (3, 1), but
    // writes outside are dropped. A clamped write would have put 99 into (0, 0).
    t.SetPixel32(-1, 0, Color32(0, 0, 0, 99));  // ignored
    EXPECT_EQ(t.GetPixel32(0, 0).a, 0);
    const uint64_t v = t.version();
    t.Apply();
    EXPECT_GT(t.version(), v);
}

TEST(TextureTest, PngRoundTripKeepsBottomRowFirst) {
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("render_texture_" + std::to_string(getpid()) + ".png"))
            .string();
    Texture t(3, 2);
    t.Fill(Color32(0, 0, 255, 255));
    // Marking two opposite corners exposes a flipped row order: PNG stores the top row first, so a
    // flip on only one side of the round trip would bring the red back at (0, 1).
    t.SetPixel32(0, 0, Color32(255, 0, 0, 255));  // bottom-left
    t.SetPixel32(2, 1, Color32(0, 255, 0, 128));  // top-right
    ASSERT_TRUE(t.SavePNG(path));
    std::string error;
    auto back = Texture::LoadFromFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->GetPixel32(0, 0).r, 255);
    EXPECT_EQ(back->GetPixel32(2, 1).g, 255);
    EXPECT_EQ(back->GetPixel32(2, 1).a, 128);
    std::filesystem::remove(path);
}

TEST(TextureTest, UnreadableImagesFailWithAReason) {
    std::string error;
    EXPECT_EQ(Texture::LoadFromFile("/nonexistent/x.png", &error), nullptr);
    EXPECT_FALSE(error.empty());
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Cleared so that the next check cannot pass on the text left by the missing file.
    error.clear();
    EXPECT_EQ(Texture::LoadFromMemory(junk, sizeof junk, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(MaterialTest, PropertiesDefaultsAndDeclaredNames) {
    Material sky(ShaderKind::Sky), lit(ShaderKind::Lit);
    EXPECT_TRUE(sky.HasProperty("_Offset"));
    EXPECT_FALSE(lit.HasProperty("_Offset"));
    EXPECT_TRUE(lit.HasProperty("_MainTex"));
    EXPECT_TRUE(lit.HasProperty("_SecondaryTex"));
    // Setting a float the shader does not declare adds it to this material, so HasProperty turns
    // true. Reading a name that was never set gives 0 and no failure.
    lit.SetFloat("_Offset", 0.25f);
    EXPECT_TRUE(lit.HasProperty("_Offset"));
    EXPECT_EQ(lit.GetFloat("_Offset"), 0.25f);
    EXPECT_EQ(lit.GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(lit.color(), Color::white());
    EXPECT_EQ(lit.mainTextureScale(), Vector2(1, 1));
    // Each texture slot has its own offset, so moving the secondary one must leave the main one at
    // zero.
    lit.SetTextureOffset("_SecondaryTex", {0.5f, -1});
    EXPECT_EQ(lit.GetTextureOffset("_SecondaryTex"), Vector2(0.5f, -1));
    EXPECT_EQ(lit.mainTextureOffset(), Vector2(0, 0));
}

TEST(SpriteTest, UvRectFromPixels) {
    auto tex = std::make_shared<Texture>(200, 100);
    // 50 / 200 and 25 / 100 give the lower corner 0.25, and 150 / 200 and 75 / 100 give the upper
    // 0.75. At 50 pixels per unit, 100 x 50 pixels become 2 x 1 units.
    Sprite s(tex, Rect(50, 25, 100, 50), {0.5f, 0}, 50);
    EXPECT_EQ(s.uvMin(), Vector2(0.25f, 0.25f));
    EXPECT_EQ(s.uvMax(), Vector2(0.75f, 0.75f));
    EXPECT_EQ(s.sizeInUnits(), Vector2(2, 1));
}

TEST(RenderFieldsTest, MaterialAndMeshFromContentForms) {
    std::string error;
    auto m = MaterialFromJson(nlohmann::json::parse(R"({"shader": "Sky", "color": [1, 0, 0, 0.5],
        "mainTexture": {"width": 2, "height": 2, "color": [0, 1, 0, 1], "filter": "Point"},
        "mainTextureScale": [2, 3], "floats": {"_Offset": 0.1}})"),
                              error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->shader, ShaderKind::Sky);
    EXPECT_EQ(m->color(), Color(1, 0, 0, 0.5f));
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->filterMode, FilterMode::Point);
    EXPECT_EQ(m->mainTexture()->GetPixel32(1, 1).g, 255);
    EXPECT_EQ(m->mainTextureScale(), Vector2(2, 3));
    EXPECT_FLOAT_EQ(m->GetFloat("_Offset"), 0.1f);

    auto box = MeshFromJson(nlohmann::json::parse(R"({"primitive": "Cube", "size": [2, 1, 4]})"), error);
    ASSERT_TRUE(box) << error;
    EXPECT_EQ(box->bounds().Size(), Vector3(2, 1, 4));
    auto custom = MeshFromJson(
        nlohmann::json::parse(R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0, 1, 2]})"), error);
    ASSERT_TRUE(custom) << error;
    // The edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1).
    EXPECT_EQ(custom->normals()[0], Vector3::back());  // recalculated, clockwise facing -z

    // Each boneWeights entry is a flat run of index and weight pairs. [1, 0.25, 0, 0.75] means
    // bone 1 at 0.25 and bone 0 at 0.75, kept in that order and not sorted by weight, with unused
    // slots at weight 0.
    auto skinned = MeshFromJson(nlohmann::json::parse(R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]],
        "triangles": [0, 1, 2], "boneWeights": [[0, 1], [1, 0.25, 0, 0.75], [1, 1]],
        "bindposes": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1]]})"),
                                error);
    ASSERT_TRUE(skinned) << error;
    ASSERT_EQ(skinned->boneWeights().size(), 3u);
    const BoneWeight& w = skinned->boneWeights()[1];
    EXPECT_EQ(w.boneIndex0, 1);
    EXPECT_EQ(w.boneIndex1, 0);
    EXPECT_FLOAT_EQ(w.weight0, 0.25f);
    EXPECT_FLOAT_EQ(w.weight1, 0.75f);
    EXPECT_FLOAT_EQ(w.weight2, 0.0f);
    ASSERT_EQ(skinned->bindposes.size(), 2u);
    // The sixteen numbers keep their order, with the translation in elements 12 to 14, so 13 is
    // the y offset.
    EXPECT_FLOAT_EQ(skinned->bindposes[1][13], -1.0f);
}

TEST(RenderFieldsTest, BadContentIsRefusedWithAReason) {
    // In order: an unknown shader, an unknown primitive, a triangle index past the vertices, one
    // uv for three vertices, one weight entry for three vertices, a negative bone index, an index
    // without its weight, and a bind pose of three numbers where sixteen are needed.
    const char* bad[] = {
        R"({"shader": "Glass"})",
        R"({"primitive": "Torus"})",
        R"({"vertices": [[0,0,0]], "triangles": [0, 0, 5]})",
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "uv": [[0,0]], "triangles": [0, 1, 2]})",
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0, 1, 2], "boneWeights": [[0, 1]]})",
        R"({"vertices": [[0,0,0]], "triangles": [], "boneWeights": [[-1, 1]]})",
        R"({"vertices": [[0,0,0]], "triangles": [], "boneWeights": [[0]]})",
        R"({"vertices": [[0,0,0]], "triangles": [], "bindposes": [[1, 0, 0]]})",
    };
    LogCapture quiet;
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        std::string error;
        const auto j = nlohmann::json::parse(text);
        // The "shader" key alone decides which parser gets the text, so a new bad material must
        // carry it.
        const bool material = j.contains("shader");
        const bool ok = material ? MaterialFromJson(j, error) != nullptr : MeshFromJson(j, error) != nullptr;
        EXPECT_FALSE(ok);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace engine
