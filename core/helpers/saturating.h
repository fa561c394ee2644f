#pragma once

#include <limits>

// Sums of stored or authored amounts (coins, levels, caps) that stop at the ends of int instead of
// wrapping round.
inline int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

inline int SaturatingMultiply(int a, int b) {
    int product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a > 0) == (b > 0) ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
