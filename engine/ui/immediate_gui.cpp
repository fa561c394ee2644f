/*
 * Builds one frame of tool drawing as a single overlay batch. Run empties the batch, points
 * g_current at itself and calls each live behaviour's OnGUI; the Gui functions forward through
 * that pointer to AddLabel and AddButton, which append vertices, indices and commands. Rectangles
 * come in measured from the top-left and pass through ToScreen once, into the bottom-left pixels
 * that pointers also use. Press positions outlive the frame in pressedAt_, which is updated only
 * after the OnGUI calls, so a button can match a release with the place where its press began.
 */
#include "engine/ui/immediate_gui.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

ImmediateGui* g_current = nullptr;  // the GUI running OnGUI calls right now

const Color32 kButtonFace(90, 90, 90, 220);
const Color32 kButtonPressed(140, 140, 140, 230);

}  // namespace

void GuiBehaviour::OnComponentEnable() {
    if (UISystem* ui = UISystem::current()) ui->immediateGui().Register(*this);
}

void GuiBehaviour::OnComponentDisable() {}  // the list drops it when it is gone or switched off

void Gui::Label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    if (g_current != nullptr) g_current->AddLabel(rect, text, style);
}

bool Gui::Button(const Rect& rect, std::string_view text) {
    return g_current != nullptr && g_current->AddButton(rect, text);
}

// Keeps one entry per behaviour, since enabling one again registers it again and a second entry
// would run its OnGUI twice a frame.
void ImmediateGui::Register(GuiBehaviour& behaviour) {
    for (const Ref<GuiBehaviour>& b : behaviours_) {
        if (b.Get() == &behaviour) return;
    }
    behaviours_.emplace_back(&behaviour);
}

void ImmediateGui::Run(const std::vector<PointerInput>& pointers, int screenHeight) {
    batch_.Clear();
    pointers_ = pointers;
    screenHeight_ = screenHeight;
    // Only entries whose reference has become null leave the list. A disabled behaviour stays and
    // is skipped in the loop below.
    std::erase_if(behaviours_, [](const Ref<GuiBehaviour>& b) { return b.Get() == nullptr; });
    if (!behaviours_.empty()) {
        g_current = this;
        // A behaviour registered during the loop goes into behaviours_, not into this copy, so its
        // first OnGUI comes in the next Run.
        const std::vector<Ref<GuiBehaviour>> running = behaviours_;  // OnGUI may add or destroy some
        for (const Ref<GuiBehaviour>& ref : running) {
            GuiBehaviour* b = ref.Get();
            // Checked right before each call, because an earlier OnGUI in this loop may have
            // destroyed or disabled this one.
            if (b == nullptr || !b->isActiveAndEnabled()) continue;
            b->OnGUI();
        }
        g_current = nullptr;
    }
    // Must follow the OnGUI calls: AddButton needs the stored press of a pointer that ends this
    // frame, and erasing it earlier would lose the click. A new press replaces a leftover entry
    // with the same id.
    for (const PointerInput& p : pointers) {
        if (p.phase == TouchPhase::Began) {
            std::erase_if(pressedAt_, [&](const auto& e) { return e.first == p.id; });
            pressedAt_.emplace_back(p.id, p.position);
        } else if (p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) {
            std::erase_if(pressedAt_, [&](const auto& e) { return e.first == p.id; });
        }
    }
}

// The result's y is the bottom edge. With a screen height of 600, y 10 and height 30 give 600 - 10
// - 30 = 560, so the top edge is at 590, 10 pixels below the top of the screen.
Rect ImmediateGui::ToScreen(const Rect& r) const {
    return Rect(r.x, static_cast<float>(screenHeight_) - r.y - r.height, r.width, r.height);
}

void ImmediateGui::AddQuad(const Rect& s, Color32 color) {
    // Indices count from the start of the shared vertex list, so they are offset by what earlier
    // widgets added.
    const auto base = static_cast<uint32_t>(batch_.vertices.size());
    batch_.vertices.push_back({{s.x, s.y}, {0, 0}, color});
    batch_.vertices.push_back({{s.x, s.y + s.height}, {0, 1}, color});
    batch_.vertices.push_back({{s.x + s.width, s.y + s.height}, {1, 1}, color});
    batch_.vertices.push_back({{s.x + s.width, s.y}, {1, 0}, color});
    const auto first = static_cast<uint32_t>(batch_.indices.size());
    batch_.indices.insert(batch_.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    batch_.commands.push_back({nullptr, first, 6, {}, false});
}

void ImmediateGui::AddLabel(const Rect& rect, std::string_view text, const GuiStyle& style) {
    Font* font = Font::Default();
    if (font == nullptr || text.empty() || rect.width <= 0 || rect.height <= 0) return;
    const Rect s = ToScreen(rect);
    TextSettings settings;
    settings.font = font;
    settings.fontSize = style.fontSize > 0 ? style.fontSize : 14;
    settings.alignment = style.alignment;
    // The layout lets text run past the rectangle in both directions; the clip set on the command
    // below does the cutting.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    settings.richText = false;
    settings.extents = Vector2(s.width, s.height);
    const TextLayout layout = LayoutText(text, settings);
    const Color32 color(style.textColor);
    constexpr float kAtlas = static_cast<float>(GlyphAtlas::kSize);
    const auto first = static_cast<uint32_t>(batch_.indices.size());
    for (const LaidOutGlyph& g : layout.glyphs) {
        const int wanted = static_cast<int>(std::lround(g.size));
        // Glyphs above the largest raster size are fetched at that size and their quads stretched
        // by k. If the limit were 100, a wanted size of 150 would give k = 1.5.
        const int px = std::min(wanted, Font::kMaxRasterSize);
        const AtlasGlyph* a = font->GetGlyph(g.codepoint, px);
        // A glyph without pixels adds no quad. The others keep their places, as each position
        // comes from the layout and not from a running pen.
        if (a == nullptr || a->width == 0 || a->height == 0) continue;
        const float k = px > 0 ? static_cast<float>(wanted) / static_cast<float>(px) : 1.0f;
        const float penX = std::round(s.x + g.position.x), penY = std::round(s.y + g.position.y);
        // bearingY reaches from the baseline up to the glyph's top, so a bearing of 10 with a
        // height of 13 puts the bottom 3 pixels below the baseline.
        const Vector2 min(penX + a->bearingX * k, penY + (a->bearingY - a->height) * k);
        const Vector2 max(min.x + a->width * k, min.y + a->height * k);
        const auto base = static_cast<uint32_t>(batch_.vertices.size());
        // Atlas rows count downwards from the glyph's top while screen y grows upwards, so the
        // quad's bottom takes the larger v.
        const Vector2 uvMin(a->x / kAtlas, (a->y + a->height) / kAtlas);
        const Vector2 uvMax((a->x + a->width) / kAtlas, a->y / kAtlas);
        batch_.vertices.push_back({min, uvMin, color});
        batch_.vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
        batch_.vertices.push_back({max, uvMax, color});
        batch_.vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
        batch_.indices.insert(batch_.indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    const auto count = static_cast<uint32_t>(batch_.indices.size()) - first;
    // Text that produced no quads, such as only spaces, leaves no empty command behind.
    if (count == 0) return;
    OverlayCommand cmd;
    cmd.texture = font->atlas().GetTexture();
    cmd.firstIndex = first;
    cmd.indexCount = count;
    cmd.hasClip = true;
    cmd.clip = s;
    batch_.commands.push_back(cmd);
}

bool ImmediateGui::AddButton(const Rect& rect, std::string_view text) {
    const Rect s = ToScreen(rect);
    bool held = false, clicked = false;
    for (const PointerInput& p : pointers_) {
        const auto press = std::find_if(pressedAt_.begin(), pressedAt_.end(),
                                        [&](const auto& e) { return e.first == p.id; });
        // A press that begins this frame is not in pressedAt_ yet, so its current position is
        // tested instead. A pointer pressed elsewhere and dragged onto the button neither holds
        // nor clicks it.
        const bool pressedInside = p.phase == TouchPhase::Began
                                       ? s.Contains(p.position)
                                       : press != pressedAt_.end() && s.Contains(press->second);
        if (!pressedInside) continue;
        if (p.phase == TouchPhase::Ended && s.Contains(p.position)) clicked = true;
        // The current position is not tested here, so the button keeps its pressed face while the
        // pointer is dragged off it.
        if (p.phase != TouchPhase::Ended && p.phase != TouchPhase::Canceled) held = true;
    }
    AddQuad(s, held ? kButtonPressed : kButtonFace);
    GuiStyle style;
    style.alignment = TextAnchor::MiddleCenter;
    // Takes the unflipped rectangle, because AddLabel calls ToScreen itself.
    AddLabel(rect, text, style);
    return clicked;
}

}  // namespace engine
