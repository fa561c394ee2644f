#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The player's progress as the cloud keeps it: one JSON object with these members in this order, as
// compressed text (JSON, UTF-8, gzip, Base64). LvlTimes and LvlTimes2 (best times of both rounds) come
// last and may be missing in older copies.
struct PlayfabDataSnapshot {
    // Limits a snapshot from the cloud must keep to.
    static constexpr std::size_t kMaxLevels = 10000;
    static constexpr std::size_t kMaxItemsPerSlot = 10000;
    static constexpr int kMaxCount = 1000000000;
    static constexpr int kMaxPlayerLevel = 100000;

    int Gems = 0;
    int Coins = 0;
    int XP = 0;
    int Level = 1;
    std::vector<int> LvlStars;
    std::vector<int> LvlStars2;
    // Owned items of head, chest, back, legs, hands and feet; a slot with nothing stored is null.
    std::array<std::optional<std::vector<int>>, 6> Items;
    std::vector<int> Bikes;
    std::optional<std::vector<float>> LvlTimes;
    std::optional<std::vector<float>> LvlTimes2;

    // Every member from the local save store.
    void InitializeFromLocalData();
    // Writes these members' keys into the save store and nothing else, saves at once, and has the level,
    // item and experience managers read the new values.
    void SetLocalData() const;
    // The compressed text.
    std::string GetJson() const;
    std::string ToJsonText() const;

    // The snapshot of a JSON text, checked whole: every member present (the times may be missing), no
    // other member, each of its type and in range (stars 0..3, counts and ids >= 0, known bikes and, with
    // an item manager, known items). Nothing, with the reason, otherwise.
    static std::optional<PlayfabDataSnapshot> FromJsonText(std::string_view text,
                                                           std::string* error = nullptr);
    static std::optional<PlayfabDataSnapshot> FromCompressed(std::string_view compressed,
                                                             std::string* error = nullptr);

    // Stars of both rounds, then player level, then experience, then bikes and items owned: the measure
    // by which one copy holds more progress than another.
    bool HasLessProgressThan(const PlayfabDataSnapshot& other) const;
};
