/*
 * Makes unique, sortable keys from a clock reading and twelve base-64 digits. The last time and
 * digits are kept under the mutex, so that each key can be made greater than the one before.
 */
#include "services/database/push_id.h"

#include <chrono>

namespace services {
namespace {

constexpr char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

std::int64_t SystemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PushIdGenerator::PushIdGenerator() : PushIdGenerator(SystemMilliseconds, std::random_device{}()) {}

PushIdGenerator::PushIdGenerator(Clock clock, std::uint64_t seed) : clock_(std::move(clock)), random_(seed) {}

std::string PushIdGenerator::Next() {
    std::lock_guard lock(mutex_);
    std::int64_t now = clock_();
    // A clock that stands still or steps back must not produce a smaller key, so the last time is
    // reused.
    if (now <= lastTime_) {
        now = lastTime_;
        // Count up; a carry out of all twelve digits moves the time on by one.
        int i = 11;
        while (i >= 0 && lastRandom_[i] == 63)
            lastRandom_[i--] = 0;
        if (i >= 0) {
            ++lastRandom_[i];
        } else {
            ++now;
        }
    } else {
        std::uniform_int_distribution<int> digit(0, 63);
        for (int& d : lastRandom_)
            d = digit(random_);
    }
    lastTime_ = now;

    std::string id(20, '-');
    std::int64_t time = now;
    // Fills from the right, lowest digit first: a time of 65 gives 1 and 1, so the first eight
    // characters are "------00".
    for (int i = 7; i >= 0; --i) {
        id[i] = kAlphabet[time % 64];
        time /= 64;
    }
    for (int i = 0; i < 12; ++i)
        id[8 + i] = kAlphabet[lastRandom_[i]];
    return id;
}

}  // namespace services
