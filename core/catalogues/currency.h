/*
 * Names the currencies; kCurrencyNames is indexed by the enum's value.
 */
#pragma once

#include <string_view>

enum class Currency : int { None = 0, Coins = 1, Gems = 2 };
inline constexpr std::string_view kCurrencyNames[] = {"None", "Coins", "Gems"};
