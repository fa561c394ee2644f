/*
 * Takes a HUD from a JSON template to a working interface: it loads the file, creates two copies,
 * checks layout and draw list, then presses a button and looks at which methods ran. The fixture
 * writes the template and its sprite into a temporary content directory that the engine reads
 * from. Its Frame helper replaces the pointer input and advances the engine once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/template.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

// The HUD controller of the authored template below.
class HudProbe : public engine::Behaviour {
public:
    // Kept in call order, so the test can check the sequence and not just that each method ran.
    std::vector<std::string> calls;
    void OnGasDown() { calls.push_back("gas down"); }
    void OnGasUp() { calls.push_back("gas up"); }
    void OnMenuClicked(bool goToLevels) { calls.push_back(goToLevels ? "menu(levels)" : "menu"); }
};
// Makes the class and its methods reachable by name; the strings in the template have to match
// these names, so a rename must be made in both places.
REFLECT(HudProbe, METHOD(OnGasDown), METHOD(OnGasUp), METHOD(OnMenuClicked));

namespace engine {
namespace {

// Handler strings name an object, a component and a method, and the click entry adds the bool to
// pass. Progress stretches between the left and right anchors with a size of -40, which makes it
// 1280 - 40 = 1240 units wide.
constexpr const char* kHud = R"({
  "name": "HUD",
  "components": [
    {"type": "RectTransform"},
    {"type": "Canvas", "sortingOrder": 2},
    {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
    {"type": "HudProbe"}
  ],
  "children": [
    {"name": "Progress",
     "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
        "sizeDelta": [-40, 20], "anchoredPosition": [0, -10]},
       {"type": "Image", "sprite": "bar.png", "imageType": 2, "fillMethod": 0, "fillAmount": 0.5, "raycastTarget": false}
     ]},
    {"name": "Gas",
     "components": [
       {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
        "anchoredPosition": [-20, 20], "sizeDelta": [200, 200]},
       {"type": "Image", "color": [0.2, 0.8, 0.2, 1]},
       {"type": "Button", "onPress": ["HUD/HudProbe.OnGasDown"], "onRelease": ["HUD/HudProbe.OnGasUp"],
        "onClick": [{"call": "HUD/HudProbe.OnMenuClicked", "arg": true}]}
     ],
     "children": [
       {"name": "Label",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "GAS", "alignment": 4, "resizeTextForBestFit": true,
           "resizeTextMaxSize": 300, "raycastTarget": false}
        ]}
     ]}
  ]
})";

class AuthoredUiTest : public ::testing::Test {
protected:
    AuthoredUiTest() {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("ui_content_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "hud.json") << kHud;
        Texture bar(4, 2);
        bar.Fill(Color32(255, 255, 255, 255));
        bar.SavePNG((dir / "bar.png").string());
        EngineConfig config;
        config.contentDir = dir.string();
        engine = std::make_unique<Engine>(config);
        // The engine owns the system; this pointer is good only until the engine is reset.
        ui = &engine->AddSubsystem(std::make_unique<UISystem>());
        ui->submitOverlay = false;
        // Reads the fixture's list whenever the system asks, so a test changes the input by
        // replacing that list.
        ui->pointerSource = [this] { return pointers; };
        Screen::SetSize(2560, 1440);
    }
    ~AuthoredUiTest() override {
        // The engine goes first, while the input list it reads and the content files still exist.
        // Screen size is static state and would leak into later tests if it were not put back.
        engine.reset();
        Screen::SetSize(1280, 720);
        std::filesystem::remove_all(dir);
    }
    void Frame(std::vector<PointerInput> p) {
        pointers = std::move(p);
        engine->Frame(0.125f);
    }

    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    UISystem* ui = nullptr;
    std::vector<PointerInput> pointers;
};

TEST_F(AuthoredUiTest, TemplateWidgetsLayOutAndCallTheirBoundMethods) {
    const Template* hud = engine->Templates().Load("hud.json");
    ASSERT_NE(hud, nullptr);
    // Two copies: each button calls the controller of its own copy.
    SceneObject& first = Instantiate(*hud);
    SceneObject& second = Instantiate(*hud);
    // Both copies lie on the same spot and share their object names; with this one inactive, its
    // empty call list at the end shows that the press did not reach its controller.
    second.SetActive(false);
    Frame({});

    Transform* gas = first.transform().Find("Gas");
    ASSERT_NE(gas, nullptr);
    auto* rt = dynamic_cast<RectTransform*>(gas);
    ASSERT_NE(rt, nullptr);
    // Scale 2 on 2560x1440: 400x400 pixels, 40 in from the bottom-right corner.
    const auto corners = rt->GetWorldCorners();
    // The corner is anchored bottom right with an offset of (-20, 20) units, which is 40 pixels
    // each way at scale 2.
    EXPECT_NEAR(corners[3].x, 2560 - 40, 1e-3);
    EXPECT_NEAR(corners[3].y, 40, 1e-3);
    EXPECT_NEAR(corners[2].y - corners[3].y, 400, 1e-3);
    Text* label = gas->Find("Label")->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_GT(label->fontSizeUsed(), 40);

    // The progress bar's sprite came from its file; half filled across a 1240-unit bar is 1240 pixels.
    Image* bar = first.transform().Find("Progress")->GetComponent<Image>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetSprite(), nullptr);
    EXPECT_EQ(bar->GetSprite()->texture->width(), 4);
    const OverlayBatch& batch = ui->BuildDrawList();
    ASSERT_FALSE(batch.commands.empty());
    EXPECT_EQ(batch.commands[0].texture, bar->GetSprite()->texture.get());
    float minX = 1e9f, maxX = -1e9f;
    // Goes through the indices of this command, because the vertex array is shared by the whole
    // batch.
    for (uint32_t i = 0; i < batch.commands[0].indexCount; ++i) {
        const float x = batch.vertices[batch.indices[batch.commands[0].firstIndex + i]].position.x;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    // The bar is inset by 20 units on each side, so it starts at pixel 40; its full width would be
    // 2480 pixels.
    EXPECT_NEAR(minX, 40, 1e-3);
    EXPECT_NEAR(maxX - minX, 1240, 1e-3);

    // The point lies inside the button, which spans 2120 to 2520 across and 40 to 440 up. Ending
    // the touch there makes it a click, reported after the release.
    Frame({{0, {2300, 200}, TouchPhase::Began}});
    Frame({{0, {2300, 200}, TouchPhase::Ended}});
    auto* probe = first.GetComponent<HudProbe>();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"gas down", "gas up", "menu(levels)"}));
    EXPECT_TRUE(second.GetComponent<HudProbe>()->calls.empty());
}

}  // namespace
}  // namespace engine
