#pragma once

#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Transform;
}

// Small shared operations on collections, numbers, vectors and rotations. A missing collection is a
// nullptr (or an empty optional).
class ExtensionMehtods {
public:
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* collection) {
        return !collection || collection->empty();
    }
    template <class T>
    static bool IsNullOrEmpty(const std::optional<std::vector<T>>& collection) {
        return !collection || collection->empty();
    }
    static bool IsNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

    // The collection exists and 0 <= index < count.
    template <class T>
    static bool IsNotNullAndHasIndex(const std::vector<T>* collection, int index) {
        return collection && index >= 0 && index < static_cast<int>(collection->size());
    }

    // A uniform random element; a missing or empty collection logs "hei!" and gives T's default
    // (transparent black for colours).
    template <class T>
    static T GetRandomElement(const std::vector<T>* collection) {
        if (IsNullOrEmpty(collection)) {
            engine::Log::Error("hei!");
            return T{};
        }
        return (*collection)[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(collection->size())))];
    }

    template <class T>
    static int GetIndexOf(const std::vector<T>& array, const T& item) {
        auto it = std::find(array.begin(), array.end(), item);
        return it == array.end() ? -1 : static_cast<int>(it - array.begin());
    }

    template <class K, class V>
    static V GetValueOrDefault(const std::map<K, V>* dictionary, const K& key, V defaultValue) {
        if (!dictionary) return defaultValue;
        auto it = dictionary->find(key);
        return it == dictionary->end() ? defaultValue : it->second;
    }
    template <class K, class V>
    static std::optional<V> GetValueOrNull(const std::map<K, V>* dictionary, const K& key) {
        if (!dictionary) return std::nullopt;
        auto it = dictionary->find(key);
        if (it == dictionary->end()) return std::nullopt;
        return it->second;
    }
    template <class K, class V>
    static std::map<K, V> Clone(const std::map<K, V>& dictionary) {
        return dictionary;
    }

    template <class T>
    static std::vector<T> CreateNewArrayWithAdditionalElement(const std::vector<T>& array, T value) {
        std::vector<T> out = array;
        out.push_back(std::move(value));
        return out;
    }
    template <class T>
    static const T& Last(const std::vector<T>& collection) {
        return collection.back();
    }
    template <class T>
    static const T& SecondLast(const std::vector<T>& list) {
        return list[list.size() - 2];
    }
    // The range must lie inside the array; a range outside is clipped rather than read past the end.
    template <class T>
    static std::vector<T> SubArray(const std::vector<T>& array, int offset, int length) {
        const auto begin = static_cast<std::size_t>(std::clamp(offset, 0, static_cast<int>(array.size())));
        const auto end = std::min(array.size(), begin + static_cast<std::size_t>(std::max(length, 0)));
        return std::vector<T>(array.begin() + static_cast<std::ptrdiff_t>(begin),
                              array.begin() + static_cast<std::ptrdiff_t>(end));
    }
    template <class T>
    static std::vector<T> SubList(const std::vector<T>& list, int startIndex, int lenght) {
        return SubArray(list, startIndex, lenght);
    }
    // Each element gets a random mark; the false-marked keep their order before the true-marked.
    template <class T>
    static std::vector<T> Shuffle(const std::vector<T>& array);

    static float Distance(engine::Vector3 v, engine::Vector3 other) { return (v - other).Magnitude(); }
    static float Distance(float f, float other) { return std::abs(f - other); }
    static float DistanceIgnoreY(engine::Vector3 v, engine::Vector3 other);
    // Unsigned degrees; 0 when either vector is (near) zero.
    static float Angle(engine::Vector3 v, engine::Vector3 other);
    static engine::Vector3 Lerp(engine::Vector3 v, engine::Vector3 target, float t);
    static engine::Quaternion Lerp(engine::Quaternion q, engine::Quaternion target, float t) {
        return engine::Quaternion::Lerp(q, target, t);
    }
    static float MoveTowards(float f, float target, float maxDelta);
    static engine::Vector3 MoveTowards(engine::Vector3 v, engine::Vector3 target, float maxDelta);
    // maxDelta in degrees.
    static engine::Quaternion MoveTowards(engine::Quaternion q, engine::Quaternion target, float maxDelta);
    static float Clamp01(float f) { return Clamp(f, 0.0f, 1.0f); }
    static float Clamp(float f, float min, float max) { return f < min ? min : (f > max ? max : f); }
    static int Clamp(int i, int min, int max) { return i < min ? min : (i > max ? max : i); }
    static float Abs(float f) { return std::abs(f); }
    static float Square(float f) { return f * f; }
    // +1 for f >= 0 (zero counts as positive), else -1.
    static float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }
    static int IntSign(float f) { return f >= 0.0f ? 1 : -1; }
    static bool ApproximatelyEquals(float f, float another, float epsilon) {
        return std::abs(f - another) < epsilon;
    }
    static bool ApproximatelyEquals(engine::Vector3 v, engine::Vector3 another, float epsilon);
    // Each component within 0.001.
    static bool ApproximatelyEquals(engine::Quaternion q, engine::Quaternion another);
    // Component-wise mean; zero for an empty sequence, zero and an error line for a missing one.
    static engine::Vector3 Average(const std::vector<engine::Vector3>* vectors);
    // Uniform between the two components.
    static float GetNextRandom(engine::Vector2 range) { return engine::Random::Range(range.x, range.y); }
    static float GetAverage(engine::Vector2 range) { return (range.x + range.y) * 0.5f; }
    // Nothing for text that is not a decimal integer.
    static std::optional<int> ToInt(std::string_view s);
    static void ResetLocalData(engine::Transform& transform);
    // "2d 5h", "3h 4m", "0m 7s"... by the number of significant parts.
    static std::string GetTimeRemaingString(std::int64_t totalSeconds, int numberOfSignificantParts);
    // Spans under a day: "2h 5m", "5m 9s", "7s".
    static std::string GetTimeRemaingString(std::int64_t totalSeconds);
};

template <class T>
std::vector<T> ExtensionMehtods::Shuffle(const std::vector<T>& array) {
    std::vector<std::pair<bool, T>> marked;
    marked.reserve(array.size());
    for (const T& e : array)
        marked.emplace_back(engine::Random::Value() < 0.5f, e);
    std::stable_sort(marked.begin(), marked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> out;
    out.reserve(array.size());
    for (auto& m : marked)
        out.push_back(std::move(m.second));
    return out;
}
