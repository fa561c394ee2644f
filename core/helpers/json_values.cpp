/*
 * Supplies the WriteJson and ReadJson overloads for plain values, lists, int-keyed dictionaries
 * and dates, the pair of functions through which JsonHelpers handles a type. Writers build compact
 * text, mostly through json_text. Readers pass a small lambda to json_read::Run, which parses the
 * text and turns a thrown ReadError into false plus a reason. Each lambda assigns out only once
 * its conversion has succeeded, so a failed read leaves the caller's value as it was.
 */
#include "core/helpers/json_values.h"

#include "core/helpers/json_read.h"
#include "core/helpers/json_writer.h"

#include <charconv>

using json_read::Json;
using json_read::ReadError;

std::string WriteJson(int value) {
    return std::to_string(value);
}

std::string WriteJson(bool value) {
    return value ? "true" : "false";
}

std::string WriteJson(std::string_view value) {
    std::string out;
    json_text::AppendString(out, value);
    return out;
}

std::string WriteJson(const std::vector<int>& value) {
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) {
        // The comma goes before each element but the first, so {1, 2} gives [1,2] and an empty
        // vector gives [].
        if (i) out += ',';
        json_text::AppendInt(out, value[i]);
    }
    out += ']';
    return out;
}

std::string WriteJson(const std::vector<float>& value) {
    std::string out = "[";
    // Only an estimate to save regrowth: 100 elements reserve 902 bytes, and longer output still
    // fits because the string grows.
    out.reserve(value.size() * 9 + 2);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (i) out += ',';
        json_text::AppendFloat(out, value[i]);
    }
    out += ']';
    return out;
}

namespace {
// An int-keyed dictionary as a JSON object; keys are written as strings.
template <class V, class AppendValue>
std::string WriteIntKeyedObject(const std::map<int, V>& value, AppendValue append) {
    std::string out = "{";
    bool first = true;
    // std::map iterates by numeric key, so equal dictionaries give equal text, with 2 ahead of 10:
    // {"2":true,"10":false}.
    for (const auto& [k, v] : value) {
        if (!first) out += ',';
        first = false;
        json_text::AppendString(out, std::to_string(k));
        out += ':';
        append(out, v);
    }
    out += '}';
    return out;
}
}  // namespace

std::string WriteJson(const std::map<int, bool>& value) {
    return WriteIntKeyedObject(value, [](std::string& out, bool v) { json_text::AppendBool(out, v); });
}

std::string WriteJson(const std::map<int, std::string>& value) {
    return WriteIntKeyedObject(
        value, [](std::string& out, const std::string& v) { json_text::AppendString(out, v); });
}

std::string WriteJson(const engine::DateTime& value) {
    // The result of Write lives until the end of the full expression, so the view stays valid
    // throughout the inner call. The date ends up as a JSON string.
    return WriteJson(std::string_view(date_text::Write(value)));
}

namespace {

int IntKey(const std::string& key) {
    int v = 0;
    auto res = std::from_chars(key.data(), key.data() + key.size(), v);
    // Both tests are needed: ec catches an empty key or one beyond int, such as "99999999999", and
    // ptr catches leftovers, as in "12a". from_chars takes no leading space or plus sign, so " 5"
    // and "+5" fail, while "-3" is read.
    if (res.ec != std::errc() || res.ptr != key.data() + key.size())
        throw ReadError("bad dictionary key: " + key);
    return v;
}

// V appears only in the return type and cannot be deduced, so callers name it. null gives nothing
// and {} an empty map.
template <class V, class Get>
std::optional<std::map<int, V>> NullableIntMap(const Json& value, Get get) {
    if (value.is_null()) return std::nullopt;
    if (!value.is_object()) throw ReadError("expected an object");
    std::map<int, V> out;
    // Different texts can name one number: "07" and "7" both become key 7, and the entry visited
    // last wins. A single bad key or value throws and drops the whole map.
    for (auto it = value.begin(); it != value.end(); ++it)
        out[IntKey(it.key())] = get(it.value());
    return out;
}

}  // namespace

bool ReadJson(std::string_view text, int& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) { out = json_read::Int(j); });
}

bool ReadJson(std::string_view text, bool& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) { out = json_read::Bool(j); });
}

// Text that is just null is a success with out emptied, so the return value, not out, tells
// whether reading failed. The other optional overloads behave alike, while the int and bool ones
// refuse null.
bool ReadJson(std::string_view text, std::optional<std::string>& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) { out = json_read::NullableString(j); });
}

bool ReadJson(std::string_view text, std::optional<std::vector<int>>& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) { out = json_read::NullableIntArray(j); });
}

bool ReadJson(std::string_view text, std::optional<std::vector<float>>& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) { out = json_read::NullableFloatArray(j); });
}

bool ReadJson(std::string_view text, std::optional<std::map<int, bool>>& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        // Values must be real JSON booleans: {"1":true} is read, {"1":1} is refused.
        out = NullableIntMap<bool>(j, [](const Json& v) { return json_read::Bool(v); });
    });
}

bool ReadJson(std::string_view text, std::optional<std::map<int, std::string>>& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        out = NullableIntMap<std::string>(j, [](const Json& v) { return json_read::String(v); });
    });
}

bool ReadJson(std::string_view text, engine::DateTime& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        const auto parsed = date_text::Read(json_read::String(j));
        // An unreadable date is thrown rather than returned, since that is how a lambda reports
        // failure to Run; the offending text goes into the reason. The test must precede the
        // dereference of parsed.
        if (!parsed) throw ReadError("not a date and time: " + j.get<std::string>());
        out = *parsed;
    });
}
