#pragma once

#include "core/helpers/date_time.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// JSON text of the value types the save store and the records hold, as a JSON serialiser writes them with
// default settings: compact, null for an absent reference, floats in shortest 32-bit form with ".0".
// ReadJson gives false and the reader's message on any mismatch; a JSON null read as an optional gives
// an empty optional, read as int, bool or date it is a mismatch.

std::string WriteJson(int value);
std::string WriteJson(bool value);
std::string WriteJson(std::string_view value);
std::string WriteJson(const std::vector<int>& value);
std::string WriteJson(const std::vector<float>& value);
std::string WriteJson(const std::map<int, bool>& value);
std::string WriteJson(const std::map<int, std::string>& value);
std::string WriteJson(const engine::DateTime& value);

template <class T>
std::string WriteJson(const std::optional<T>& value) {
    return value ? WriteJson(*value) : std::string("null");
}

bool ReadJson(std::string_view text, int& out, std::string& error);
bool ReadJson(std::string_view text, bool& out, std::string& error);
bool ReadJson(std::string_view text, std::optional<std::string>& out, std::string& error);
bool ReadJson(std::string_view text, std::optional<std::vector<int>>& out, std::string& error);
bool ReadJson(std::string_view text, std::optional<std::vector<float>>& out, std::string& error);
bool ReadJson(std::string_view text, std::optional<std::map<int, bool>>& out, std::string& error);
bool ReadJson(std::string_view text, std::optional<std::map<int, std::string>>& out, std::string& error);
bool ReadJson(std::string_view text, engine::DateTime& out, std::string& error);
