#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

// A set of pointers kept in insertion order, with constant-time add, remove and lookup (amortised): for
// registration lists that hold thousands of components and lose them one by one. Iteration walks the
// insertion order, so it stays deterministic; the hash map only answers "where is it".
template <class T>
class OrderedPointerSet {
public:
    // False when the item is already in the set.
    bool Add(T* item) {
        if (item == nullptr || !index_.emplace(item, items_.size()).second) return false;
        items_.push_back(item);
        return true;
    }

    // False when the item is not in the set. The order of the others stays as it was.
    bool Remove(const T* item) {
        auto it = index_.find(item);
        if (it == index_.end()) return false;
        items_[it->second] = nullptr;
        index_.erase(it);
        ++holes_;
        if (walking_ == 0 && holes_ > 16 && holes_ * 2 > items_.size()) Compact();
        return true;
    }

    bool Contains(const T* item) const { return index_.count(item) != 0; }
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }

    // Calls f(T*) for each item in insertion order. Items removed during the walk are skipped; items
    // added during it are visited too.
    template <class F>
    void ForEach(F&& f) {
        ++walking_;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (T* item = items_[i]) f(item);
        }
        --walking_;
    }

private:
    void Compact() {
        std::size_t out = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            T* item = items_[i];
            if (item == nullptr) continue;
            if (out != i) {
                items_[out] = item;
                index_[item] = out;
            }
            ++out;
        }
        items_.resize(out);
        holes_ = 0;
    }

    std::vector<T*> items_;  // null where an item was removed
    std::unordered_map<const T*, std::size_t> index_;
    std::size_t holes_ = 0;
    int walking_ = 0;
};

}  // namespace engine
