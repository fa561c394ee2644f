/*
 * Pairs a vector, which keeps insertion order, with a hash index from key to vector position. New
 * keys go into both together, and positions stay valid because nothing is removed.
 */
#include "core/store/store_dictionary.h"

const std::optional<std::string>* StoreDictionary::Find(std::string_view key) const {
    auto it = index_.find(std::string(key));
    // Points into the vector, so appending a new key can invalidate it.
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void StoreDictionary::Set(std::string_view key, std::optional<std::string> value) {
    auto it = index_.find(std::string(key));
    if (it != index_.end()) {
        entries_[it->second].second = std::move(value);
        return;
    }
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
}

bool StoreDictionary::Add(std::string key, std::optional<std::string> value) {
    if (index_.count(key) != 0) return false;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(std::move(key), std::move(value));
    return true;
}
