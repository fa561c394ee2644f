#pragma once

#include <string>
#include <string_view>

// The player's name as the name fields keep it: letters and digits of any script, the underscore, the
// space, '-' and '+', at most kMaxPlayerNameLength code points. Everything else (line breaks and other
// control characters, punctuation, symbols, invalid UTF-8) is removed and the characters around it stay.
inline constexpr std::size_t kMaxPlayerNameLength = 10;
std::string FilterPlayerName(std::string_view text);
