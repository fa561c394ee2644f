/*
 * Runs an immediate-mode GUI through whole frames and checks what it draws and when its button
 * counts a click. Panel issues its label and button from OnGUI, so Frame rebuilds the overlay
 * batch from those calls. Down, Move and Up change a pointer first, and the next Frame lets the
 * GUI react to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/immediate_gui.h"
#include "ui_fixture.h"

namespace engine::test {
namespace {

// A panel of one label and one button, laid out from the top-left corner.
class Panel : public GuiBehaviour {
public:
    int clicks = 0;
    std::string label = "(60 fps, 59 avg fps)";
    void OnGUI() override {
        GuiStyle red;
        red.textColor = Color(1, 0, 0, 1);
        red.fontSize = 28;
        Gui::Label(Rect(160, 0, 1280, 28), label, red);
        if (Gui::Button(Rect(0, 100, 100, 50), "Ride")) ++clicks;
    }
};

using ImmediateGuiTest = UiFixture;

TEST_F(ImmediateGuiTest, LabelsDrawFromTheTopLeftAndButtonsClickOnRelease) {
    Panel& panel = CreateObject("Dev").AddComponent<Panel>();
    Frame();
    const OverlayBatch& drawn = ui->immediateGui().batch();
    ASSERT_FALSE(drawn.Empty());
    // If no vertex were red, left would stay at 1e9 and pass its check, which is why red is
    // asserted separately.
    float top = 0, left = 1e9f;
    bool red = false;
    for (const OverlayVertex& v : drawn.vertices) {
        if (v.color.r == 255 && v.color.g == 0) {
            red = true;
            top = std::max(top, v.position.y);
            left = std::min(left, v.position.x);
        }
    }
    EXPECT_TRUE(red);
    EXPECT_GT(top, 700.0f) << "the label hangs from the top of the screen (y up from the bottom)";
    EXPECT_GE(left, 160.0f);

    // The button spans y 570..620 from the bottom. A press outside that ends inside does not click.
    Down(1, {50, 300});
    Frame();
    Move(1, {50, 600});
    Frame();
    Up(1);
    Frame();
    EXPECT_EQ(panel.clicks, 0);
    Down(2, {50, 600});
    Frame();
    EXPECT_EQ(panel.clicks, 0) << "not on the press";
    Up(2);
    Frame();
    EXPECT_EQ(panel.clicks, 1);

    panel.SetEnabled(false);
    Frame();
    EXPECT_TRUE(ui->immediateGui().batch().Empty());
    // The panel reference dangles from here on, so the last check reads the batch through ui
    // alone.
    DestroyImmediate(&panel.gameObject());
    Frame();
    EXPECT_TRUE(ui->immediateGui().batch().Empty());
}

}  // namespace
}  // namespace engine::test
