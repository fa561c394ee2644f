#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/ghost/track_data.h"

// Profiles come from other players' games (and from older versions of this one): each is made fit to show
// where it arrives, so the screens can take any received profile as it is.
namespace received_profile {

// Longest name kept, in characters; the bracket shows the first 10.
inline constexpr std::size_t kMaxNameLength = 24;
// What a profile without a usable name is called.
inline constexpr std::string_view kNamelessName = "Player";

// The name without control characters, trimmed of spaces and cut to kMaxNameLength characters; empty when
// nothing is left or the text is not UTF-8. Markup stays as typed: names are shown as plain text.
std::string CleanName(std::string_view name);
// Exactly two ASCII letters, whatever their case.
bool IsRegionCode(std::string_view code);

// In place: a clean name (kNamelessName when it has none), the region code in upper case or none, and one
// item per equipment slot (a missing one, or one the catalogue lacks, is the slot's default item 0).
void MakeFitToShow(PlayerProfile& profile);

}  // namespace received_profile
