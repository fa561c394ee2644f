#pragma once

#include "core/helpers/date_time.h"
#include "core/helpers/json_values.h"
#include "core/store/store_dictionary.h"
#include "engine/scene/singleton.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The local save store: key to the JSON text of a typed value, kept in memory and written to
// <data folder>/dataDEV.dat one frame after a change, however many changes that frame made.
class LocalDataManager {
public:
    static LocalDataManager* Instance() { return engine::Singleton<LocalDataManager>::Get(); }

    // Loads the file and becomes Instance once that succeeded (no file counts as an empty store). Inert
    // (IsActiveStore() false, nothing read or written) when a store is live already or the load failed.
    explicit LocalDataManager(std::string folderPath);
    LocalDataManager();  // in the app's persistent data folder
    ~LocalDataManager();
    LocalDataManager(const LocalDataManager&) = delete;
    LocalDataManager& operator=(const LocalDataManager&) = delete;

    bool IsActiveStore() const { return engine::Singleton<LocalDataManager>::Is(this); }

    static constexpr std::string_view FileName = "/dataDEV.dat";
    const std::string& FolderPath() const { return folderPath_; }
    std::string FilePath() const { return folderPath_ + std::string(FileName); }

    // The stored value of key, or defaultValue when absent; a text that does not read as T logs
    // "ERROR PARSING DATA: " + key and the reader's message, and gives defaultValue.
    template <class T>
    T GetData(std::string_view key, T defaultValue) const {
        const std::optional<std::string>* entry = data_ ? data_->Find(key) : nullptr;
        if (!entry) return defaultValue;
        T out{};
        std::string error = "null text";
        if (*entry && ReadJson(**entry, out, error)) return out;
        ReportParseError(key, error);
        return defaultValue;
    }

    // Stores the value's JSON text and schedules one file write for the next frame.
    template <class T>
    void SaveData(const T& value, std::string_view key) {
        StoreText(WriteJson(value), key);
    }

    void Load();
    // Writes the whole file now (atomically); nothing after a failed load.
    void Save();
    void ClearData() {}

    // Runs once per frame (frame numbers as Time::frameCount), after the frame's updates: carries out a write
    // scheduled in an earlier frame.
    void OnFrameEnd(long long frame);
    bool IsSavePending() const { return isSaving_; }
    // Carries out the scheduled write now.
    void FlushPendingSave() {
        isSaving_ = false;
        Save();
    }
    bool IsLoaded() const { return data_.has_value(); }
    const StoreDictionary* Data() const { return data_ ? &*data_ : nullptr; }

    // Typed values, one per key.
    int Coins() const { return GetData<int>("Coins", 0); }
    void SetCoins(int v) { SaveData(v, "Coins"); }
    int Gems() const { return GetData<int>("Gems", 0); }
    void SetGems(int v) { SaveData(v, "Gems"); }
    bool IapBought() const { return GetData<bool>("apina", false); }
    void SetIapBought(bool v) { SaveData(v, "apina"); }
    int TournamentTickets() const { return GetData<int>("TournamentTickets", 0); }
    void SetTournamentTickets(int v) { SaveData(v, "TournamentTickets"); }
    int SelectedBodyType() const { return GetData<int>("BodyType", 0); }
    void SetSelectedBodyType(int v) { SaveData(v, "BodyType"); }
    std::optional<std::map<int, bool>> LevelProgressRewardsClaimed() const {
        return GetData<std::optional<std::map<int, bool>>>("LevelRewardsClaimed", std::nullopt);
    }
    void SetLevelProgressRewardsClaimed(const std::optional<std::map<int, bool>>& v) {
        SaveData(v, "LevelRewardsClaimed");
    }
    int LastShownPlayerExperience() const { return GetData<int>("LastShownPlayerExperience", 0); }
    void SetLastShownPlayerExperience(int v) { SaveData(v, "LastShownPlayerExperience"); }
    int LastShownPlayerLevel() const { return GetData<int>("LastShownPlayerLevel", 1); }
    void SetLastShownPlayerLevel(int v) { SaveData(v, "LastShownPlayerLevel"); }
    std::optional<std::vector<int>> PlayerBikes() const {
        return GetData<std::optional<std::vector<int>>>("dghrghrfh", std::vector<int>{1});
    }
    void SetPlayerBikes(const std::optional<std::vector<int>>& v) { SaveData(v, "dghrghrfh"); }
    // The device's identifier while nothing is stored (read anew each time, not stored).
    std::optional<std::string> PlayfabCustomID() const;
    // What this game sends as the device's identifier: the app-scoped keyed hash of the machine id, so
    // that neither the machine id nor the identifiers other apps see can be read back from it.
    static std::string DeviceIdentifier();
    void SetPlayfabCustomID(const std::optional<std::string>& v) { SaveData(v, "jjjjjsad"); }
    engine::DateTime LastFreeTicketReceivedTime() const {
        return GetData<engine::DateTime>("lololololooooool", date_text::MinValue());
    }
    void SetLastFreeTicketReceivedTime(const engine::DateTime& v) { SaveData(v, "lololololooooool"); }
    engine::DateTime DailyTournamentRewardReceived() const {
        return GetData<engine::DateTime>("traalaalaa", date_text::MinValue());
    }
    void SetDailyTournamentRewardReceived(const engine::DateTime& v) { SaveData(v, "traalaalaa"); }
    std::optional<std::map<int, std::string>> LevelSecretCollectibles() const {
        return GetData<std::optional<std::map<int, std::string>>>("LevelSecretCollectibles", std::nullopt);
    }
    void SetLevelSecretCollectibles(const std::optional<std::map<int, std::string>>& v) {
        SaveData(v, "LevelSecretCollectibles");
    }
    std::optional<std::vector<int>> PlayerOwnedHeadItems() const { return IntArray("PlayerOwnedHeadItems"); }
    void SetPlayerOwnedHeadItems(const std::optional<std::vector<int>>& v) {
        SaveData(v, "PlayerOwnedHeadItems");
    }
    std::optional<std::vector<int>> PlayerOwnedChestItems() const {
        return IntArray("PlayerOwnedChestItems");
    }
    void SetPlayerOwnedChestItems(const std::optional<std::vector<int>>& v) {
        SaveData(v, "PlayerOwnedChestItems");
    }
    std::optional<std::vector<int>> PlayerOwnedBackItems() const { return IntArray("PlayerOwnedBackItems"); }
    void SetPlayerOwnedBackItems(const std::optional<std::vector<int>>& v) {
        SaveData(v, "PlayerOwnedBackItems");
    }
    std::optional<std::vector<int>> PlayerOwnedLegItems() const { return IntArray("PlayerOwnedLegItems"); }
    void SetPlayerOwnedLegItems(const std::optional<std::vector<int>>& v) {
        SaveData(v, "PlayerOwnedLegItems");
    }
    std::optional<std::vector<int>> PlayerOwnedHandItems() const { return IntArray("PlayerOwnedHandItems"); }
    void SetPlayerOwnedHandItems(const std::optional<std::vector<int>>& v) {
        SaveData(v, "PlayerOwnedHandItems");
    }
    std::optional<std::vector<int>> PlayerOwnedFeetItems() const { return IntArray("PlayerOwnedFeetItems"); }
    void SetPlayerOwnedFeetItems(const std::optional<std::vector<int>>& v) {
        SaveData(v, "PlayerOwnedFeetItems");
    }
    std::optional<std::vector<int>> PlayerWornItems() const { return IntArray("PlayerWornItems"); }
    void SetPlayerWornItems(const std::optional<std::vector<int>>& v) { SaveData(v, "PlayerWornItems"); }
    std::optional<std::vector<int>> NotificationsForHead() const { return IntArray("NotificationsForHead"); }
    void SetNotificationsForHead(const std::optional<std::vector<int>>& v) {
        SaveData(v, "NotificationsForHead");
    }
    std::optional<std::vector<int>> NotificationsForTorso() const {
        return IntArray("NotificationsForTorso");
    }
    void SetNotificationsForTorso(const std::optional<std::vector<int>>& v) {
        SaveData(v, "NotificationsForTorso");
    }
    std::optional<std::vector<int>> NotificationsForLegs() const { return IntArray("NotificationsForLegs"); }
    void SetNotificationsForLegs(const std::optional<std::vector<int>>& v) {
        SaveData(v, "NotificationsForLegs");
    }
    std::optional<std::vector<int>> LevelStars() const { return IntArray("LevelStars", std::vector<int>{}); }
    void SetLevelStars(const std::optional<std::vector<int>>& v) { SaveData(v, "LevelStars"); }
    std::optional<std::vector<int>> LevelStarsSecondRound() const {
        return IntArray("LevelStarsSR", std::vector<int>{});
    }
    void SetLevelStarsSecondRound(const std::optional<std::vector<int>>& v) { SaveData(v, "LevelStarsSR"); }
    std::optional<std::vector<float>> LevelTimes() const { return FloatArray("LevelTimes"); }
    void SetLevelTimes(const std::optional<std::vector<float>>& v) { SaveData(v, "LevelTimes"); }
    std::optional<std::vector<float>> LevelTimesSecondRound() const { return FloatArray("LevelTimesSR"); }
    void SetLevelTimesSecondRound(const std::optional<std::vector<float>>& v) { SaveData(v, "LevelTimesSR"); }
    int PlayerExperience() const { return GetData<int>("PlayerExperience", 0); }
    void SetPlayerExperience(int v) { SaveData(v, "PlayerExperience"); }
    int PlayerLevel() const { return GetData<int>("PlayerLevel", 1); }
    void SetPlayerLevel(int v) { SaveData(v, "PlayerLevel"); }

private:
    std::optional<std::vector<int>> IntArray(std::string_view key,
                                             std::optional<std::vector<int>> fallback = std::nullopt) const {
        return GetData<std::optional<std::vector<int>>>(key, std::move(fallback));
    }
    std::optional<std::vector<float>> FloatArray(std::string_view key) const {
        return GetData<std::optional<std::vector<float>>>(key, std::vector<float>{});
    }
    void StoreText(std::string text, std::string_view key);
    static void ReportParseError(std::string_view key, std::string_view error);

    std::string folderPath_;
    std::optional<StoreDictionary> data_;  // absent only when loading the file failed
    bool isSaving_ = false;
    long long scheduledFrame_ = 0;
    long long lastFrame_ = 0;
    bool refusedWriteLogged_ = false;
};
