/*
 * Holds typed preferences in one map in memory and moves them to and from a JSON file with a
 * section per type. Construction loads the file, or sets an unusable one aside and starts empty.
 * Setters and deletions change the map and mark it dirty; Save turns a dirty map into text and
 * replaces the file. One mutex guards the map and the dirty flag, and a second one puts saves in
 * sequence.
 */
#include "engine/app/preference_store.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "engine/base/regular_file.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

// The double that prints as the float's shortest text, when it reads back as the same float;
// otherwise the float's exact value. Keeps the file readable ("0.1", not "0.10000000149011612").
double FloatForJson(float f) {
    // A float's shortest text fits well within 32 characters. It has no terminating zero, so the
    // parse below is bounded by res.ptr.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof(buf), f);
    double d = 0.0;
    std::from_chars(buf, res.ptr, d);
    return static_cast<float>(d) == f ? d : static_cast<double>(f);
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    // A bare file name has an empty parent path, so there is no folder to clean. No lock is taken
    // here or in Load, since no other thread can hold the object yet.
    if (file_.has_parent_path()) RemoveStaleTemporaries(file_.parent_path());
    Load();
}

// Fills values_ without setting dirty_, so a Save straight after loading writes nothing and
// skipped entries stay in the file until a later change is saved.
void PreferenceStore::Load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::string why;
    const auto text = ReadRegularFile(file_, kMaxFileBytes, &why);
    if (!text) {
        MoveAside("it " + why);
        return;
    }
    // With exceptions turned off, malformed text comes back as a discarded value instead of
    // throwing.
    const Json root = Json::parse(*text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        MoveAside("it is not a JSON object");
        return;
    }
    // Checks the three sections before reading from them, so a bad one leaves the store empty
    // rather than half loaded. A missing section is fine and counts as empty.
    for (const char* section : {"ints", "floats", "strings"}) {
        if (root.contains(section) && !root[section].is_object()) {
            MoveAside(std::string("its \"") + section + "\" is not an object");
            return;
        }
    }

    std::size_t skipped = 0;
    if (const auto it = root.find("ints"); it != root.end()) {
        for (const auto& [key, v] : it->items()) {
            // Compared as 64-bit before narrowing: 3000000000 is counted as skipped instead of
            // wrapping to a negative int.
            if (v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                v.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
                values_[key] = static_cast<int>(v.get<std::int64_t>());
            } else {
                ++skipped;
            }
        }
    }
    if (const auto it = root.find("floats"); it != root.end()) {
        for (const auto& [key, v] : it->items()) {
            // Whole numbers are accepted too, so a hand-edited 3 loads as 3.0f.
            if (v.is_number()) {
                values_[key] = static_cast<float>(v.get<double>());
            } else {
                ++skipped;
            }
        }
    }
    if (const auto it = root.find("strings"); it != root.end()) {
        for (const auto& [key, v] : it->items()) {
            if (v.is_string()) {
                // Sections load in the order ints, floats, strings into one map, so a key present
                // in several keeps the value loaded last.
                values_[key] = v.get<std::string>();
            } else {
                ++skipped;
            }
        }
    }
    if (skipped > 0)
        Log::Warning("Preferences: skipped {} entries of the wrong type in {}", skipped, file_.string());
}

void PreferenceStore::MoveAside(std::string_view reason) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file_;
        aside += ".bad-" + std::to_string(n);
        // Earlier copies are kept: with ".bad-1" present the file becomes ".bad-2". A rename that
        // fails ends the search, because another number would hardly help.
        if (std::filesystem::exists(aside, ec)) continue;
        std::filesystem::rename(file_, aside, ec);
        if (ec) break;
        Log::Error("Preferences file {} is unusable ({}); kept as {}, using defaults", file_.string(), reason,
                   aside.string());
        return;
    }
    Log::Error("Preferences file {} is unusable ({}) and could not be moved aside; using defaults",
               file_.string(), reason);
}

// Reads values_ without locking, so the caller must hold mutex_, as Save does. The three sections
// are written even when empty.
std::string PreferenceStore::Serialize() const {
    Json ints = Json::object();
    Json floats = Json::object();
    Json strings = Json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no NaN or infinity; such values are not stored.
            if (std::isfinite(*f)) floats[key] = FloatForJson(*f);
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    Json root = Json::object();
    root["ints"] = std::move(ints);
    root["floats"] = std::move(floats);
    root["strings"] = std::move(strings);
    // Invalid UTF-8 in a key or text is replaced rather than failing the whole save.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void PreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    // Replaces whatever the key held, including a value of another type. The store becomes dirty
    // even if the value is the same.
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(mutex_);
    values_[std::string(key)] = value;
    dirty_ = true;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    values_[std::string(key)] = std::string(value);
    dirty_ = true;
}

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    // The map's std::less<> comparator lets find take the string_view directly, without building a
    // std::string.
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds another type; there is no conversion, so an int 3 read
    // through GetFloat gives the default.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    // Returns a copy, so the result stays valid after the lock is released and the entry changes.
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    // Removing an absent key leaves dirty_ alone, so it does not cause a write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Lock order is saveMutex_, then mutex_; the other methods take just mutex_, so keep that order in
// new code.
bool PreferenceStore::Save() {
    // One save at a time, so an older snapshot can never land after a newer one.
    std::lock_guard saving(saveMutex_);
    std::string text;
    {
        // The snapshot and the clearing of dirty_ share one lock. A Set that arrives during the
        // write below marks the store dirty again and is picked up by the next Save. The disk
        // write runs outside this lock, so getters do not wait for it.
        std::lock_guard lock(mutex_);
        if (!dirty_) return true;
        text = Serialize();
        dirty_ = false;
    }
    std::string error;
    if (!WriteFileAtomic(file_, text, &error)) {
        Log::Error("Preferences could not be saved to {}: {}", file_.string(), error);
        std::lock_guard lock(mutex_);
        // The snapshot never reached the file, so the flag is set again; otherwise the next Save
        // would return true without writing.
        dirty_ = true;
        return false;
    }
    return true;
}

}  // namespace engine
