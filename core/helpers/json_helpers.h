#pragma once

#include "core/helpers/json_values.h"
#include "core/helpers/resources.h"

#include <optional>
#include <string>
#include <string_view>

// Records to JSON and back with one fixed set of settings. A type takes part by providing
// std::string WriteJson(const T&) and bool ReadJson(std::string_view, T&, std::string& error).
class JsonHelpers {
public:
    static constexpr std::string_view Path = "Assets/Resources/Json/";

    template <class T>
    static std::string Serialize(const T& data) {
        return WriteJson(data);
    }

    // Nothing on any failure, after logging the text (information) and "Error getting json: " + reason.
    template <class T>
    static std::optional<T> DeserializeObject(std::string_view json) {
        T out{};
        std::string error;
        if (ReadJson(json, out, error)) return out;
        ReportReadFailure(json, error);
        return std::nullopt;
    }

    // The resource "Json/" + fileName read as T, or defaultValue after an error line.
    template <class T>
    static T GetDataFromJsonJson(std::string_view fileName, T defaultValue) {
        const std::optional<std::string> text = Resources::LoadText("Json/" + std::string(fileName));
        std::string error = "resource not found";
        T out{};
        if (text && ReadJson(*text, out, error)) return out;
        ReportResourceFailure(fileName, error);
        return defaultValue;
    }

    // Written only by the authoring tools.
    template <class T>
    static void SaveJson(const T&, std::string_view) {}

    static std::string GetPath(std::string_view fileName) {
        return std::string(Path) + std::string(fileName) + ".json";
    }

private:
    static void ReportReadFailure(std::string_view json, std::string_view error);
    static void ReportResourceFailure(std::string_view fileName, std::string_view error);
};
