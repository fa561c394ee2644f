#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>

namespace services {

// Keys for pushed children: 20 characters, 8 of time in milliseconds and 12 random, over an alphabet in
// byte order, so keys sort by the time they were made. Keys made within one millisecond (or after the
// clock stepped back) keep counting up from the last one. Thread-safe.
class PushIdGenerator {
public:
    // Milliseconds since 1970.
    using Clock = std::function<std::int64_t()>;

    // The system clock and the OS entropy source.
    PushIdGenerator();
    PushIdGenerator(Clock clock, std::uint64_t seed);

    std::string Next();

private:
    std::mutex mutex_;
    Clock clock_;
    std::mt19937_64 random_;
    std::int64_t lastTime_ = -1;
    std::array<int, 12> lastRandom_{};
};

}  // namespace services
