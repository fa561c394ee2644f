/*
 * Runs whole frames of a real engine with a render system and checks what was recorded: draw lists
 * per camera, lighting state and backend counters. The fixture supplies the screen size, a main
 * camera and two materials; a test then adds objects, calls Frame and reads lastFrame or the
 * stats, which the next Frame replaces. The content tests set component fields from JSON through
 * the type registry, and the last one builds its own engine to point it at a folder of material
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/log.h"

#include <nlohmann/json.hpp>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

namespace engine {
namespace {

// A level lists its name, whether it has shadows, its shadow distance and its shadow resolution.
// Level 1 is the default, so distance 50 and resolution 2048 hold until a test switches level.
EngineConfig ConfigWithQuality() {
    EngineConfig c;
    c.settings.qualityLevels = {{"Fast", false, 0, 0}, {"Fancy", true, 50, 2048}};
    c.settings.defaultQualityLevel = 1;
    return c;
}

class RenderSystemTest : public ::testing::Test {
protected:
    // engine_ is built in the initializer list, ahead of the body, because CreateObject takes no
    // engine argument and needs a current one to put the object in.
    RenderSystemTest() : engine_(ConfigWithQuality()) {
        Screen::SetSize(1280, 720);
        render_ = &engine_.AddSubsystem(std::make_unique<RenderSystem>());
        auto& camObj = CreateObject("Main Camera");
        camObj.SetTag("MainCamera");
        camera_ = &camObj.AddComponent<Camera>();
        opaque_ = std::make_shared<Material>(ShaderKind::Lit);
        glass_ = std::make_shared<Material>(ShaderKind::Transparent);
    }

    // Returns the renderer, from which gameObject() leads back to the object. A null material is
    // accepted and gives a renderer that adds no draw call.
    MeshRenderer& Cube(Vector3 at, std::shared_ptr<Material> m, int layer = 0) {
        auto& obj = CreateObject("cube");
        obj.transform().SetPosition(at);
        obj.SetLayer(layer);
        auto& r = obj.AddComponent<MeshRenderer>();
        r.mesh = MeshBuilder::Primitive(PrimitiveType::Cube);
        r.SetSharedMaterial(std::move(m));
        return r;
    }
    // Needs a Frame first, as at(0) throws while there are no cameras. With several cameras, index
    // 0 is the one of lowest depth, which need not be the main camera.
    const CameraView& View() { return render_->lastFrame().cameras.at(0); }

    Engine engine_;
    RenderSystem* render_;
    Camera* camera_;
    std::shared_ptr<Material> opaque_, glass_;
};

TEST_F(RenderSystemTest, DrawsWhatTheCameraCanSee) {
    Cube({0, 0, 10}, opaque_);     // ahead
    Cube({0, 0, -10}, opaque_);    // behind the camera
    Cube({0, 0, 2000}, opaque_);   // past the far plane
    Cube({200, 0, 10}, opaque_);   // far outside the side planes
    Cube({0, 0, 20}, opaque_, 8);  // on a layer the camera skips
    auto& off = Cube({0, 0, 30}, opaque_);
    off.SetEnabled(false);
    Cube({0, 0, 40}, opaque_).gameObject().SetActive(false);
    auto& noMaterial = Cube({0, 0, 50}, nullptr);
    (void)noMaterial;
    // Clears bit 8, so the cube on layer 8 is skipped though it lies inside the view. Of the eight
    // cubes just the first is left.
    camera_->cullingMask = ~(1 << 8);
    engine_.Frame(0.02f);
    EXPECT_EQ(View().opaque.size(), 1u);
    EXPECT_EQ(render_->backend().stats().drawCalls, 1);
    // -1 has all bits set, which brings back the cube on layer 8. With the re-enabled one that
    // makes three draws.
    camera_->cullingMask = -1;
    off.SetEnabled(true);
    engine_.Frame(0.02f);
    EXPECT_EQ(render_->backend().stats().drawCalls, 3);
}

// Solid surfaces go nearest first so the depth test can reject what they hide; glass blends over
// what is already drawn and so needs the farthest first. The camera is left unmoved, so a cube's
// viewDepth equals its z.
TEST_F(RenderSystemTest, OpaqueFrontToBackTransparentBackToFront) {
    auto& nearGlass = Cube({0, 0, 5}, glass_);
    auto& farGlass = Cube({0, 0, 50}, glass_);
    auto& midGlass = Cube({0, 0, 20}, glass_);
    auto& farWall = Cube({0, 0, 60}, opaque_);
    auto& nearWall = Cube({0, 0, 8}, opaque_);
    engine_.Frame(0.02f);
    const CameraView& v = View();
    ASSERT_EQ(v.opaque.size(), 2u);
    ASSERT_EQ(v.transparent.size(), 3u);
    EXPECT_LT(v.opaque[0].viewDepth, v.opaque[1].viewDepth);
    EXPECT_NEAR(v.transparent[0].viewDepth, 50, 1e-3f);
    EXPECT_NEAR(v.transparent[1].viewDepth, 20, 1e-3f);
    EXPECT_NEAR(v.transparent[2].viewDepth, 5, 1e-3f);
    // sortingOrder comes before distance.
    nearGlass.sortingOrder = -1;
    // The other two keep their default order, which is above -1, so the nearest glass now leads
    // the list.
    engine_.Frame(0.02f);
    EXPECT_NEAR(View().transparent[0].viewDepth, 5, 1e-3f);
    (void)farGlass, (void)midGlass, (void)farWall, (void)nearWall;
}

TEST_F(RenderSystemTest, CamerasInDepthOrderAndSubmeshMaterials) {
    auto& second = CreateObject("overlay cam").AddComponent<Camera>();
    // Lower than the main camera's default depth, so this camera takes index 0 although it was
    // created later.
    second.depth = -1;
    second.clearFlags = CameraClearFlags::Depth;
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // Has to come before the SetTriangles calls, since triangles for a submesh that does not exist
    // are refused.
    mesh->SetSubMeshCount(2);
    mesh->SetTriangles({0, 1, 2}, 0);
    mesh->SetTriangles({0, 2, 3}, 1);
    auto& r = Cube({0, 0, 10}, opaque_);
    r.mesh = mesh;
    // Materials pair with submeshes by position, so this one renderer is split: submesh 0 goes to
    // the opaque list and submesh 1 to the transparent one.
    r.SetSharedMaterials({opaque_, glass_});
    engine_.Frame(0.02f);
    ASSERT_EQ(render_->lastFrame().cameras.size(), 2u);
    EXPECT_EQ(render_->lastFrame().cameras[0].clearFlags, CameraClearFlags::Depth);
    // No sky material: a sky clear falls back to the background colour.
    EXPECT_EQ(render_->lastFrame().cameras[1].clearFlags, CameraClearFlags::SolidColor);
    const CameraView& main = render_->lastFrame().cameras[1];
    ASSERT_EQ(main.opaque.size(), 1u);
    ASSERT_EQ(main.transparent.size(), 1u);
    EXPECT_EQ(main.opaque[0].submesh, 0);
    EXPECT_EQ(main.transparent[0].submesh, 1);
    EXPECT_EQ(main.transparent[0].material, glass_.get());
    // One material over two submeshes serves both.
    r.SetSharedMaterials({opaque_});
    engine_.Frame(0.02f);
    EXPECT_EQ(render_->lastFrame().cameras[1].opaque.size(), 2u);
}

TEST_F(RenderSystemTest, LightFogAndShadowsFromSettingsAndQuality) {
    auto& sunObj = CreateObject("Directional Light");
    // A light shines along its forward axis; 90 degrees about x turns +z into -y, hence the y of
    // -1 checked below.
    sunObj.transform().SetEulerAngles({90, 0, 0});  // pointing down
    auto& sun = sunObj.AddComponent<Light>();
    sun.color = Color(1, 0.5f, 0.5f, 1);
    sun.intensity = 2;
    sun.shadows = LightShadows::Soft;
    // A second light forces a choice: intensity 2 beats 0.5. The winner's colour is scaled by its
    // intensity, alpha included, so (1, 0.5, 0.5, 1) becomes (2, 1, 1, 2).
    auto& dim = CreateObject("fill").AddComponent<Light>();
    dim.intensity = 0.5f;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 10;
    RenderSettings::fogEndDistance = 90;
    RenderSettings::ambientMode = AmbientMode::Flat;
    RenderSettings::ambientLight = Color(0.1f, 0.2f, 0.3f, 1);
    Cube({0, 0, 10}, opaque_);
    Cube({0, 0, 500}, opaque_);  // too far to cast into the shadowed range

    engine_.Frame(0.02f);
    const LightingState& L = render_->lastFrame().lighting;
    EXPECT_TRUE(L.hasLight);
    EXPECT_EQ(L.lightColor, Color(2, 1, 1, 2));  // the brighter light wins
    EXPECT_NEAR(L.lightDirection.y, -1, 1e-5f);
    EXPECT_TRUE(L.fog);
    EXPECT_EQ(L.fogEnd, 90);
    EXPECT_EQ(L.ambientGround, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(L.shadowDistance, 50);  // "Fancy", the project's default level
    EXPECT_EQ(L.shadowResolution, 2048);
    EXPECT_EQ(View().shadowCasters.size(), 1u);

    // Level 0 has shadows off and distance 0, so the caster list ends up empty even though the sun
    // still asks for soft shadows.
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Fast", "Fancy"}));
    engine_.Frame(0.02f);
    EXPECT_EQ(render_->lastFrame().lighting.shadowDistance, 0);
    EXPECT_TRUE(View().shadowCasters.empty());
    // An index past the end lands on the last level: with two levels, 7 gives 1.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

TEST_F(RenderSystemTest, DynamicGeometryAndOverlaysReachTheBackend) {
    auto& line = CreateObject("rope").AddComponent<LineRenderer>();
    line.SetSharedMaterial(opaque_);
    // Three points make two segments of two triangles, four in all; the sprite adds two more,
    // which gives the total of six.
    line.SetPositions({{0, 0, 10}, {1, 0, 10}, {2, 1, 10}});
    auto& sprite = CreateObject("sprite").AddComponent<SpriteRenderer>();
    sprite.transform().SetPosition({0, 0, 5});
    // No material is assigned here, yet the sprite is drawn; a MeshRenderer without a material
    // draws nothing.
    sprite.sprite = Sprite::Create(std::make_shared<Texture>(100, 50));
    OverlayBatch ui;
    ui.vertices = {{{0, 0}, {0, 0}, Color32(255, 255, 255, 255)},
                   {{10, 0}, {1, 0}, Color32(255, 255, 255, 255)},
                   {{0, 10}, {0, 1}, Color32(255, 255, 255, 255)}};
    ui.indices = {0, 1, 2};
    ui.commands = {{nullptr, 0, 3, {}, false}};
    // One command submitted twice counts as two overlay draws. They are kept apart from drawCalls,
    // which stays at two for the line and the sprite.
    SubmitOverlay(ui);
    SubmitOverlay(ui);
    engine_.Frame(0.02f);
    const auto& stats = render_->backend().stats();
    EXPECT_EQ(stats.drawCalls, 2);
    EXPECT_EQ(stats.triangles, 4 + 2);  // two segments, one sprite quad
    EXPECT_EQ(stats.overlayDrawCalls, 2);
    // A sprite of 100x50 pixels at 100 pixels per unit is 1 x 0.5 units.
    EXPECT_NEAR(sprite.bounds().Size().x, 1, 1e-4f);
    EXPECT_NEAR(sprite.bounds().Size().y, 0.5f, 1e-4f);
    engine_.Frame(0.02f);  // overlays last one frame
    EXPECT_EQ(render_->backend().stats().overlayDrawCalls, 0);
}

TEST_F(RenderSystemTest, ScreenshotWithoutACaptureHookFails) {
    LogCapture capture;
    // The outcome is read after the next Frame. With no captureHook set it is a failure, and the
    // log names the requested path.
    render_->RequestScreenshot("/tmp/never.png");
    engine_.Frame(0.02f);
    EXPECT_FALSE(render_->lastScreenshotOk());
    EXPECT_TRUE(capture.Contains("/tmp/never.png"));
    int presented = 0;
    render_->presentHook = [&] { ++presented; };
    render_->captureHook = [](const std::string& path) { return path == "shot.png"; };
    render_->RequestScreenshot("shot.png");
    engine_.Frame(0.02f);
    EXPECT_TRUE(render_->lastScreenshotOk());
    EXPECT_EQ(presented, 1);
}

// The content in these tests names assets and plain values, not scene objects, so resolving may
// simply yield null.
class NoRefs : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view) override { return nullptr; }
};

TEST_F(RenderSystemTest, ContentSetsRenderComponentsByName) {
    auto& obj = CreateObject("from content");
    obj.transform().SetPosition({0, 0, 10});
    Component* c = obj.AddComponent("MeshRenderer");
    ASSERT_NE(c, nullptr);
    NoRefs ctx;
    const auto& types = TypeRegistry::Instance();
    ASSERT_TRUE(types.SetField(*c, "mesh", nlohmann::json("Sphere"), ctx)) << ctx.error;
    ASSERT_TRUE(types.SetField(*c, "materials",
                               nlohmann::json::parse(R"([{"shader": "Unlit", "color": [0, 1, 0]}])"), ctx))
        << ctx.error;
    ASSERT_TRUE(types.SetField(*c, "castShadows", nlohmann::json(false), ctx)) << ctx.error;
    // A name that matches no mesh is refused and must leave the field as it was, which the
    // comparison with the sphere below confirms.
    EXPECT_FALSE(types.SetField(*c, "mesh", nlohmann::json("Teapot"), ctx));
    auto* r = dynamic_cast<MeshRenderer*>(c);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->mesh, MeshBuilder::Primitive(PrimitiveType::Sphere));
    ASSERT_NE(r->material(), nullptr);  // a list set by content still clones on access
    EXPECT_EQ(r->material()->color(), Color::green());
    EXPECT_FALSE(r->castShadows);

    Component* ps = obj.AddComponent("ParticleSystem");
    ASSERT_NE(ps, nullptr);
    ASSERT_TRUE(types.SetField(*ps, "emission", nlohmann::json::parse(R"({"rateOverTime": [2, 4],
        "bursts": [{"time": 0.5, "count": 3}]})"),
                               ctx))
        << ctx.error;
    ASSERT_TRUE(types.SetField(*ps, "main",
                               nlohmann::json::parse(R"({"simulationSpace": "World", "loop": false})"), ctx))
        << ctx.error;
    auto& system = *dynamic_cast<ParticleSystem*>(ps);
    EXPECT_EQ(system.emission.rateOverTime.max, 4);
    ASSERT_EQ(system.emission.bursts.size(), 1u);
    EXPECT_EQ(system.emission.bursts[0].count, 3);
    EXPECT_EQ(system.main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_FALSE(system.main.loop);
}

TEST(RenderAssetsTest, MaterialFilesLoadOncePerEngineWithTheirTextures) {
    const auto dir = std::filesystem::temp_directory_path() / ("render_assets_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "textures");
    Texture pixel(1, 1);
    pixel.Fill(Color32(10, 20, 30, 255));
    ASSERT_TRUE(pixel.SavePNG((dir / "textures" / "dot.png").string()));
    {
        // The braces close the stream, so the file is complete on disk before the engine reads it.
        std::ofstream f(dir / "sky.json");
        f << R"({"shader": "Sky", "mainTexture": "textures/dot.png", "floats": {"_Offset": 0.25}})";
    }
    {
        // Lives in its own scope so that the engine is gone before the folder with its files is
        // deleted.
        EngineConfig config;
        config.contentDir = dir.string();
        Engine engine(config);
        engine.AddSubsystem(std::make_unique<RenderSystem>());
        NoRefs ctx;
        const auto& types = TypeRegistry::Instance();
        std::vector<MeshRenderer*> renderers;
        for (int i = 0; i < 2; ++i) {
            auto& r = CreateObject("backdrop").AddComponent<MeshRenderer>();
            ASSERT_TRUE(types.SetField(r, "materials", nlohmann::json::array({"sky.json"}), ctx))
                << ctx.error;
            renderers.push_back(&r);
        }
        ASSERT_TRUE(renderers[0]->sharedMaterial());
        EXPECT_EQ(renderers[0]->sharedMaterial(), renderers[1]->sharedMaterial());  // one asset, shared
        const Material& m = *renderers[0]->sharedMaterial();
        EXPECT_EQ(m.shader, ShaderKind::Sky);
        EXPECT_FLOAT_EQ(m.GetFloat("_Offset"), 0.25f);
        ASSERT_TRUE(m.mainTexture());
        EXPECT_EQ(m.mainTexture()->GetPixel32(0, 0).g, 20);
        LogCapture quiet;
        EXPECT_FALSE(
            types.SetField(*renderers[0], "materials", nlohmann::json::array({"missing.json"}), ctx));
        EXPECT_FALSE(ctx.error.empty());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
