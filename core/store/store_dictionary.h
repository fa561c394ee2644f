#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Key to JSON text, enumerated in the order keys were first added (keys are never removed).
// A value may be null when a file carried a null string.
class StoreDictionary {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    // Nothing when the key is absent; a held null is an empty optional inside.
    const std::optional<std::string>* Find(std::string_view key) const;
    // Replaces the value, or appends the key at the end.
    void Set(std::string_view key, std::optional<std::string> value);
    // False (and nothing added) when the key is already present.
    bool Add(std::string key, std::optional<std::string> value);

    const std::vector<Entry>& Entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};
