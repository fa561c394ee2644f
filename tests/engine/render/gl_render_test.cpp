#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/app/sdl_window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"

// Mesa's llvmpipe keeps a few hundred bytes per context that LeakSanitizer reports with unwindable driver
// stacks (a bare SDL window shows the same). The headless render tests keep leak checking for our code.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace engine {
namespace {

constexpr int kWidth = 160, kHeight = 120;

class GlRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>();
        render_ = &engine_->AddSubsystem(std::make_unique<RenderSystem>());
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        auto window = SdlWindow::Create(options, &error);
        // A missing GL 3.3 context is a broken environment, not a reason to skip.
        ASSERT_TRUE(window) << "no GL window: " << error;
        window_ = &engine_->AddSubsystem(std::move(window));
        ASSERT_TRUE(window_->AttachRenderer(*render_, &error)) << error;
        ASSERT_EQ(window_->drawableWidth(), kWidth);

        auto& camObj = CreateObject("Main Camera");
        camObj.SetTag("MainCamera");
        camObj.transform().SetPosition({0, 0, -5});
        camera_ = &camObj.AddComponent<Camera>();
        camera_->clearFlags = CameraClearFlags::SolidColor;
        camera_->backgroundColor = Color::black();
        RenderSettings::ambientMode = AmbientMode::Flat;
        RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    }

    void TearDown() override { engine_.reset(); }

    // Renders one frame and reads it back through the screenshot path.
    std::shared_ptr<Texture> Shoot() {
        // ctest runs these in parallel processes: one file per test and process.
        const auto path =
            std::filesystem::temp_directory_path() /
            ("render_gl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(getpid()) + ".png");
        render_->RequestScreenshot(path.string());
        engine_->Frame(0.02f);
        EXPECT_TRUE(render_->lastScreenshotOk());
        std::string error;
        auto shot = Texture::LoadFromFile(path.string(), &error);
        EXPECT_TRUE(shot) << error;
        std::filesystem::remove(path);
        return shot;
    }

    MeshRenderer& Place(const std::shared_ptr<Mesh>& mesh, std::shared_ptr<Material> m, Vector3 at) {
        auto& obj = CreateObject("thing");
        obj.transform().SetPosition(at);
        auto& r = obj.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.SetSharedMaterial(std::move(m));
        return r;
    }

    Color32 PixelAt(const Texture& shot, Vector3 world) {
        const Vector3 s = camera_->WorldToScreenPoint(world);
        return shot.GetPixel32(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    std::unique_ptr<Engine> engine_;
    RenderSystem* render_ = nullptr;
    SdlWindow* window_ = nullptr;
    Camera* camera_ = nullptr;
};

void ExpectColor(Color32 got, int r, int g, int b, int tolerance = 2) {
    EXPECT_NEAR(got.r, r, tolerance);
    EXPECT_NEAR(got.g, g, tolerance);
    EXPECT_NEAR(got.b, b, tolerance);
}

TEST_F(GlRenderTest, LitCubeIsAlbedoTimesAmbientPlusLight) {
    auto& sun =
        CreateObject("Directional Light").AddComponent<Light>();  // shines along +z, at the front face
    sun.intensity = 0.5f;
    auto paint = std::make_shared<Material>(ShaderKind::Lit);
    paint->SetColor(Color(0.8f, 0.4f, 0.0f, 1));
    Place(MeshBuilder::Cube(), paint, {0, 0, 0});
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    // 0.8 x (0.2 + 0.5) = 0.56, 0.4 x 0.7 = 0.28.
    ExpectColor(PixelAt(*shot, {0, 0, -0.5f}), 143, 71, 0);
    ExpectColor(shot->GetPixel32(2, 2), 0, 0, 0);  // background around it
    // Turned away from the light, only ambient is left.
    sun.transform().SetEulerAngles({0, 180, 0});
    shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(PixelAt(*shot, {0, 0, -0.5f}), 41, 20, 0);
}

// A quad mirrored by a negative scale still faces the camera (its triangles wind the other way round).
TEST_F(GlRenderTest, MirroredMeshesKeepTheirFrontFaces) {
    auto paint = std::make_shared<Material>(ShaderKind::Unlit);
    paint->SetColor(Color(0, 0, 1, 1));
    Place(MeshBuilder::Quad(), paint, {0, 0, -0.5f}).transform().SetLocalScale({-1, 1, 1});
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(PixelAt(*shot, {0, 0, -0.5f}), 0, 0, 255);
}

TEST_F(GlRenderTest, FogThickensWithDistance) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0, 0, 1, 1);
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 5;
    RenderSettings::fogEndDistance = 25;
    camera_->transform().SetPosition({0, 0, 0});
    auto white = std::make_shared<Material>(ShaderKind::Unlit);
    // One quad per screen lane, each at its own depth and scaled with it so that all look the same size.
    const float depths[] = {4, 10, 15, 20, 30};
    std::vector<Vector3> centres;
    for (int i = 0; i < 5; ++i) {
        const float d = depths[i];
        centres.emplace_back((i - 2) * 0.25f * d, 0, d);
        Place(MeshBuilder::Quad(), white, centres.back()).transform().SetLocalScale({0.2f * d, 0.2f * d, 1});
    }
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    std::vector<int> fogginess;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(depths[i]);
        const int f = static_cast<int>(std::lround(255 * std::clamp((25 - depths[i]) / 20, 0.0f, 1.0f)));
        const Color32 c = PixelAt(*shot, centres[i]);
        ExpectColor(c, f, f, 255);
        fogginess.push_back(c.b - c.r);
    }
    EXPECT_TRUE(std::is_sorted(fogginess.begin(), fogginess.end()));

    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = 0.05f;
    shot = Shoot();
    ASSERT_TRUE(shot);
    const int e =
        static_cast<int>(std::lround(255 * std::exp(-0.05f * 20)));  // depth 20: 1/e of the colour left
    ExpectColor(PixelAt(*shot, centres[3]), e, e, 255);
    RenderSettings::fog = false;
    shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(PixelAt(*shot, centres[4]), 255, 255, 255);
}

// A material's "_FogScale" makes its distance count for less in the fog: far scenery keeps some colour.
TEST_F(GlRenderTest, FogScaleThinsTheFogOfOneMaterial) {
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0, 0, 1, 1);
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 0;
    RenderSettings::fogEndDistance = 20;
    camera_->transform().SetPosition({0, 0, 0});
    auto plain = std::make_shared<Material>(ShaderKind::Unlit);
    auto far = std::make_shared<Material>(ShaderKind::Particle);
    far->SetFloat("_FogScale", 0.25f);
    const Vector3 left(-3, 0, 16), right(3, 0, 16);
    Place(MeshBuilder::Quad(), plain, left).transform().SetLocalScale({4, 4, 1});
    Place(MeshBuilder::Quad(), far, right).transform().SetLocalScale({4, 4, 1});
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    // Depth 16 of 20: a fifth of the colour left; as if at depth 4: four fifths.
    ExpectColor(PixelAt(*shot, left), 51, 51, 255);
    ExpectColor(PixelAt(*shot, right), 204, 204, 255);
}

TEST_F(GlRenderTest, SpriteAlphaBlendsOverTheBackground) {
    auto tex = std::make_shared<Texture>(8, 8);
    tex->Fill(Color32(255, 0, 0, 128));
    auto& sprite = CreateObject("sprite").AddComponent<SpriteRenderer>();
    sprite.sprite = Sprite::Create(tex, {0.5f, 0.5f}, 4);  // 2 x 2 units
    camera_->backgroundColor = Color(0, 1, 0, 1);
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(PixelAt(*shot, {0, 0, 0}), 128, 127, 0);
    ExpectColor(shot->GetPixel32(1, 1), 0, 255, 0);
}

TEST_F(GlRenderTest, OverlayDrawsAlphaOnlyTexturesAsWhiteAndKeepsRowsBottomFirst) {
    auto glyphs = std::make_shared<Texture>(2, 2, TextureFormat::R8);
    glyphs->Fill(Color32(0, 0, 0, 64));
    OverlayBatch ui;
    const Color32 white(255, 255, 255, 255);
    ui.vertices = {{{0, 0}, {0, 0}, white},
                   {{0, 20}, {0, 1}, white},
                   {{20, 20}, {1, 1}, white},
                   {{20, 0}, {1, 0}, white}};
    ui.indices = {0, 1, 2, 0, 2, 3};
    ui.commands = {{glyphs.get(), 0, 6, {}, false}};
    // A clipped copy in the top-right corner: only its lower-left 5x5 pixels survive the clip.
    for (auto v : std::vector<OverlayVertex>(ui.vertices)) {
        v.position.x += 140;
        v.position.y += 100;
        ui.vertices.push_back(v);
    }
    ui.indices.insert(ui.indices.end(), {4, 5, 6, 4, 6, 7});
    ui.commands.push_back({nullptr, 6, 6, Rect(140, 100, 5, 5), true});
    SubmitOverlay(ui);
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(shot->GetPixel32(5, 5), 64, 64, 64);   // bottom-left quad
    ExpectColor(shot->GetPixel32(150, 110), 0, 0, 0);  // clipped away
    ExpectColor(shot->GetPixel32(142, 102), 255, 255, 255);
    ExpectColor(shot->GetPixel32(5, 115), 0, 0, 0);  // the top-left stays background
}

TEST_F(GlRenderTest, ShadowMapDarkensTheGroundBehindACube) {
    const int previous = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(2);  // built-in "High": shadows to 60 m
    auto& sunObj = CreateObject("Directional Light");
    sunObj.transform().SetEulerAngles({90, 0, 0});  // straight down
    auto& sun = sunObj.AddComponent<Light>();
    sun.shadows = LightShadows::Hard;
    camera_->transform().SetPosition({0, 6, -6});
    camera_->transform().SetEulerAngles({45, 0, 0});
    auto grey = std::make_shared<Material>(ShaderKind::Lit);
    auto& ground = Place(MeshBuilder::Plane(), grey, {0, 0, 0});
    Place(MeshBuilder::Cube(), grey, {0, 2, 0});  // floating: its shadow falls right below it
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    const Color32 shadowed = PixelAt(*shot, {0, 0, -0.3f});
    const Color32 lit = PixelAt(*shot, {2.5f, 0, -0.3f});
    ExpectColor(lit, 245, 245, 245, 12);  // 1 x (0.2 + 1), saturated
    ExpectColor(shadowed, 51, 51, 51);    // ambient only
    ground.receiveShadows = false;
    shot = Shoot();
    ASSERT_TRUE(shot);
    EXPECT_GT(PixelAt(*shot, {0, 0, -0.3f}).r, 240);
    ground.receiveShadows = true;
    QualitySettings::SetQualityLevel(0);
    shot = Shoot();
    ASSERT_TRUE(shot);
    EXPECT_GT(PixelAt(*shot, {0, 0, -0.3f}).r, 240);  // no shadows at the low level
    QualitySettings::SetQualityLevel(previous);
}

TEST_F(GlRenderTest, SkyClearsUnfoggedAndOffsetScrollsASkyMaterial) {
    camera_->clearFlags = CameraClearFlags::Skybox;
    RenderSettings::skybox = std::make_shared<Material>(ShaderKind::Sky);
    RenderSettings::skybox->SetColor(Color(1, 0, 0, 1));
    RenderSettings::fog = true;  // the sky stays clear of fog
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogEndDistance = 1;
    RenderSettings::fogColor = Color(0, 0, 1, 1);
    // A backdrop quad with a two-pixel texture, left half red, right half green.
    auto strip = std::make_shared<Texture>(2, 1);
    strip->SetPixel32(0, 0, Color32(255, 0, 0, 255));
    strip->SetPixel32(1, 0, Color32(0, 255, 0, 255));
    strip->filterMode = FilterMode::Point;
    auto backdrop = std::make_shared<Material>(ShaderKind::Sky);
    backdrop->SetMainTexture(strip);
    auto& quad = Place(MeshBuilder::Quad(), backdrop, {0, 0, 5});
    quad.transform().SetLocalScale({4, 2, 1});
    auto shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(shot->GetPixel32(2, 2), 255, 0, 0);  // sky colour, not fog
    ExpectColor(PixelAt(*shot, {-1, 0, 5}), 255, 0, 0);
    ExpectColor(PixelAt(*shot, {1, 0, 5}), 0, 255, 0);
    quad.material()->SetFloat("_Offset", 0.5f);  // half a texture to the left
    shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(PixelAt(*shot, {-1, 0, 5}), 0, 255, 0);
    ExpectColor(PixelAt(*shot, {1, 0, 5}), 255, 0, 0);
}

// The vertex shader skins a bent strip where the CPU would put it: the GPU draw and a draw of the CPU-baked
// copy give the same picture, and the bend shows (the strip's far end is off its rest place).
TEST_F(GlRenderTest, GpuSkinningMatchesTheCpuBakedMesh) {
    auto paint = std::make_shared<Material>(ShaderKind::Unlit);
    paint->SetColor(Color(1, 0.5f, 0, 1));
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> v;
    std::vector<BoneWeight> w;
    std::vector<uint32_t> tris;
    auto& root = CreateObject("skin");
    auto& skin = root.AddComponent<SkinnedMeshRenderer>();
    Transform* parent = nullptr;
    for (int b = 0; b < 4; ++b) {
        auto& bone = CreateObject("bone");
        if (parent != nullptr) bone.transform().SetParent(parent, false);
        bone.transform().SetLocalPosition({0, parent ? 0.5f : -1.0f, 0});
        skin.bones.emplace_back(&bone.transform());
        parent = &bone.transform();
        for (float x : {-0.15f, 0.15f}) {
            v.emplace_back(x, -1.0f + 0.5f * static_cast<float>(b), 0);
            BoneWeight bw;
            bw.boneIndex0 = b;
            if (b > 0) {  // blended with the bone below, as a joint would be
                bw.boneIndex1 = b - 1;
                bw.weight0 = bw.weight1 = 0.5f;
            }
            w.push_back(bw);
        }
        if (b > 0) {
            const auto i = static_cast<uint32_t>(2 * b);
            tris.insert(tris.end(), {i - 2, i, i + 1, i - 2, i + 1, i - 1});
        }
    }
    mesh->SetVertices(v);
    mesh->SetBoneWeights(w);
    mesh->SetTriangles(tris);
    skin.sharedMesh = mesh;
    skin.SetSharedMaterial(paint);
    Mesh bind;
    skin.BakeMesh(bind);  // bind poses from the chain as it stands
    for (auto& bone : skin.bones)
        bone->SetLocalRotation(Quaternion::Euler(0, 0, 25));
    auto gpu = Shoot();
    ASSERT_TRUE(gpu);

    auto baked = std::make_shared<Mesh>();
    skin.BakeMesh(*baked);
    skin.SetEnabled(false);
    Place(baked, paint, {0, 0, 0});
    auto cpu = Shoot();
    ASSERT_TRUE(cpu);
    int differing = 0, painted = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color32 a = gpu->GetPixel32(x, y), b = cpu->GetPixel32(x, y);
            if (a.r > 128) ++painted;
            if (std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2) ++differing;
        }
    }
    EXPECT_GT(painted, 100);
    EXPECT_LE(differing, 8) << "edge pixels may round differently, nothing more";
    ExpectColor(PixelAt(*gpu, {0, 0.5f, 0}), 0, 0, 0);  // the unbent strip's top is empty now
}

// A camera drawn into a picture of its own size and clear colour: the cube sits in its middle on
// transparent black, and the window's own frame goes on as before.
TEST_F(GlRenderTest, CameraPictureHasItsOwnSizeAndClearColour) {
    auto paint = std::make_shared<Material>(ShaderKind::Unlit);
    paint->SetColor(Color(0, 1, 0, 1));
    Place(MeshBuilder::Cube(), paint, {0, 0, 0});
    const Color transparent(0, 0, 0, 0);
    auto picture = render_->RenderCameraToTexture(*camera_, 64, 32, &transparent);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 64);
    ASSERT_EQ(picture->height(), 32);
    const Color32 middle = picture->GetPixel32(32, 16);
    ExpectColor(middle, 0, 255, 0);
    EXPECT_EQ(middle.a, 255);
    EXPECT_EQ(picture->GetPixel32(1, 1).a, 0);
    EXPECT_EQ(picture->GetPixel32(62, 30).a, 0);
    // The cube is as tall in the picture as in the window: the same field of view over 32 rows.
    int rows = 0;
    for (int y = 0; y < 32; ++y)
        rows += picture->GetPixel32(32, y).g > 128 ? 1 : 0;
    // The front face, 1 m tall at 4.5 m, under a 60-degree field of view.
    EXPECT_NEAR(rows, 32 * 1.0f / (2 * 4.5f * std::tan(30 * 3.14159265f / 180)), 1.0f);

    auto shot = Shoot();
    ASSERT_TRUE(shot);
    ExpectColor(shot->GetPixel32(2, 2), 0, 0, 0);
    ExpectColor(PixelAt(*shot, {0, 0, -0.5f}), 0, 255, 0);
}

}  // namespace
}  // namespace engine
