/*
 * Holds one optional rectangle shared by the whole program; while it is empty, each read takes the
 * current screen size, so nothing needs refreshing after a resize.
 */
#include "engine/ui/screen_safe_area.h"

#include <optional>

#include "engine/render/screen.h"

namespace engine {

namespace {
std::optional<Rect>& Stored() {
    static std::optional<Rect> area;
    return area;
}
}  // namespace

Rect ScreenSafeArea::Get() {
    if (Stored()) return *Stored();
    return Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

void ScreenSafeArea::Set(Rect area) {
    Stored() = area;
}
void ScreenSafeArea::Reset() {
    Stored().reset();
}

}  // namespace engine
