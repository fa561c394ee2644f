#pragma once

#include <algorithm>
#include <vector>

namespace engine {

// Small helpers for the registration lists of subsystems: unordered sets kept in insertion order, so that
// iteration stays deterministic.

template <class T>
bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Appends item unless it is already listed.
template <class T>
void AddUnique(std::vector<T*>& list, T* item) {
    if (!Contains(list, item)) list.push_back(item);
}

// Removes every entry of item, keeping the order of the rest.
template <class T>
void RemoveAll(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace engine
