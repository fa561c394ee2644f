#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// Key-value store of ints, floats and strings kept in one JSON file. A key holds one type at a time;
// reading it as another type gives the default. Changes stay in memory until Save(). Thread-safe.
//
// File form: {"ints": {...}, "floats": {...}, "strings": {...}}, mode 0600 when new. A file that cannot be
// read as that
// form is moved aside to "<name>.bad-<n>" (n = 1, 2, ... first unused), the error is logged and the
// store starts empty.
class PreferenceStore {
public:
    // Reads file if it exists (only a regular file is read), after removing the temporaries a killed
    // save left beside it.
    explicit PreferenceStore(std::filesystem::path file);

    const std::filesystem::path& File() const { return file_; }

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file atomically if anything changed since the last load or save. Returns false
    // (and logs) when the write fails; the values stay in memory and a later Save retries.
    bool Save();

private:
    using Value = std::variant<int, float, std::string>;

    void Load();
    void MoveAside(std::string_view reason);
    std::string Serialize() const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::mutex saveMutex_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
};

}  // namespace engine
