/*
 * Keeps a list of enabled canvases and fits each root one to the screen. OnEnable registers a
 * canvas and calls RefreshRoot, which takes the scale from the object's CanvasScaler and sets the
 * rectangle from it. RootCanvasesInDrawOrder filters and sorts that list on each call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/screen.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

REFLECT(Canvas, FIELD(sortingOrder));
REFLECT(CanvasScaler, FIELD(uiScaleMode), FIELD(scaleFactor), FIELD(referenceResolution),
        FIELD(matchWidthOrHeight), FIELD(referencePixelsPerUnit));

namespace {
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}
unsigned long long& EnableCounter() {
    static unsigned long long counter = 0;
    return counter;
}
}  // namespace

// Blending logarithms makes opposite ratios cancel: twice the reference width and half its height
// at match 0.5 give logs 1 and -1, so a scale of 1, where a plain average would give 1.25.
float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(logW + (logH - logW) * match);
}

RectTransform* Canvas::rectTransform() const {
    return ComponentCast<RectTransform>(&transform());
}

// A parent canvas counts even while its component is disabled, as long as its object is active, so
// disabling it does not turn nested canvases into roots.
bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().Parent(); p; p = p->Parent()) {
        if (auto* c = p->GetComponent<Canvas>(); c && c->gameObject().activeInHierarchy()) return false;
    }
    return true;
}

void Canvas::Awake() {
    // RefreshRoot does nothing without a RectTransform.
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    // A new number on each enable puts a re-enabled canvas after others of equal sortingOrder;
    // removing the old entry below keeps it listed once.
    enableOrder_ = ++EnableCounter();
    auto& reg = Registry();
    std::erase_if(reg, [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
    reg.push_back(Ref<Canvas>(this));
    RefreshRoot();
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return !r || r.Get() == this; });
}

void Canvas::RefreshRoot() {
    RectTransform* rt = rectTransform();
    if (!rt || !isRootCanvas()) return;
    const Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(screen) : 1.0f;
    // Written as a negation so that NaN is caught too, before the division below.
    if (!(scaleFactor_ > 0) || !std::isfinite(scaleFactor_)) scaleFactor_ = 1.0f;

    // At scale 2 a 1600 by 900 screen gives 800 by 450 units, and the local scale set below brings
    // it back to pixels.
    const Vector2 size = screen / scaleFactor_;
    if (rt->anchorMin != Vector2::zero() || rt->anchorMax != Vector2::zero() ||
        rt->pivot != Vector2(0.5f, 0.5f) || rt->sizeDelta != size) {
        rt->anchorMin = rt->anchorMax = Vector2::zero();
        rt->pivot = {0.5f, 0.5f};
        rt->SetSizeDelta(size);
    }
    const Vector3 centre(screen.x * 0.5f, screen.y * 0.5f, 0);
    if (rt->Position() != centre) rt->SetPosition(centre);
    if (rt->LocalScale() != Vector3::one() * scaleFactor_) rt->SetLocalScale(Vector3::one() * scaleFactor_);
    if (rt->LocalRotation() != Quaternion::identity()) rt->SetLocalRotation(Quaternion::identity());
    // Must follow SetPosition, since it copies the resulting local position.
    rt->anchoredPosition = {rt->LocalPosition().x, rt->LocalPosition().y};
    rt->appliedLocal_ = rt->anchoredPosition;
    rt->applied_ = true;
}

void Canvas::ForceUpdateCanvases() {
    if (UISystem* ui = UISystem::current()) ui->RefreshLayout();
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : Registry()) {
        Canvas* c = r.Get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableOrder_ < b->enableOrder_;
    });
    return out;
}

}  // namespace engine
