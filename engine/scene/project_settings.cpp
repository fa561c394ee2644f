/*
 * Turns settings text into a ProjectSettings and answers lookups on the result. LoadFile reads a
 * file whole and passes it to Parse, which starts from Defaults and lets ReadAll overwrite it
 * section by section, so an absent section keeps its default. The first problem is logged and the
 * half-filled object dropped: a caller gets complete settings or nothing. Layer names must be read
 * before the ignore pairs, because the pairs look names up in the object being filled.
 */
#include "engine/scene/project_settings.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine {

using nlohmann::json;

// The array of masks has no initialiser of its own, so without this fill its values would be
// indeterminate. All bits set means that each layer collides with every layer, itself included.
ProjectSettings::ProjectSettings() {
    layerCollisions.fill(0xFFFFFFFFu);
}

ProjectSettings ProjectSettings::Defaults() {
    ProjectSettings s;
    s.layers[0] = "Default";
    return s;
}

namespace {

// Returns false so that a reader can log and give up in one return statement.
bool Fail(std::string_view source, const std::string& what) {
    Log::Error("Project settings '{}': {}", source, what);
    return false;
}

// A missing key is a success that leaves out as it was; a present one replaces the list instead of
// adding to it. A bad element leaves the earlier strings in out, which is tolerable because Parse
// then discards the whole object.
bool ReadStringList(const json& j, std::string_view key, std::vector<std::string>& out,
                    std::string_view source) {
    if (!j.contains(key)) return true;
    const json& list = j[std::string(key)];
    if (!list.is_array()) return Fail(source, "'" + std::string(key) + "' is not an array");
    out.clear();
    for (const json& v : list) {
        if (!v.is_string())
            return Fail(source, "'" + std::string(key) + "' holds a value that is not a string");
        out.push_back(v.get<std::string>());
    }
    return true;
}

bool ReadAll(const json& j, ProjectSettings& s, std::string_view source) {
    if (!j.is_object()) return Fail(source, "not a JSON object");

    if (j.contains("layers")) {
        const json& layers = j["layers"];
        // The size limit keeps the index within the fixed array below. A shorter list names the
        // first layers only and leaves the others at their defaults.
        if (!layers.is_array() || layers.size() > ProjectSettings::kLayerCount) {
            return Fail(source, "'layers' must be an array of at most 32 names");
        }
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (!layers[i].is_string())
                return Fail(source, "layer " + std::to_string(i) + " is not a string");
            s.layers[i] = layers[i].get<std::string>();
        }
    }
    // Pairs of layers (numbers or names) that do not collide; everything else does.
    if (j.contains("layerCollisionIgnore")) {
        const json& pairs = j["layerCollisionIgnore"];
        if (!pairs.is_array()) return Fail(source, "'layerCollisionIgnore' is not an array");
        for (const json& p : pairs) {
            if (!p.is_array() || p.size() != 2)
                return Fail(source, "'layerCollisionIgnore' needs pairs of layers");
            // An entry that is neither an integer nor a string stays -1, and NameToLayer gives -1
            // for an unknown name, so the one range check below catches every bad case. With
            // default names, [3, "Default"] becomes {3, 0}.
            int ab[2] = {-1, -1};
            for (int k = 0; k < 2; ++k) {
                if (p[k].is_number_integer()) {
                    ab[k] = p[k].get<int>();
                } else if (p[k].is_string()) {
                    ab[k] = s.NameToLayer(p[k].get<std::string>());
                }
                if (ab[k] < 0 || ab[k] >= ProjectSettings::kLayerCount) {
                    return Fail(source, "unknown layer " + p[k].dump() + " in 'layerCollisionIgnore'");
                }
            }
            s.SetLayersCollide(ab[0], ab[1], false);
        }
    }
    if (!ReadStringList(j, "tags", s.tags, source)) return false;

    if (j.contains("scenes")) {
        const json& scenes = j["scenes"];
        if (!scenes.is_object()) return Fail(source, "'scenes' is not an object");
        if (scenes.contains("levelFolder")) {
            if (!scenes["levelFolder"].is_string())
                return Fail(source, "'scenes.levelFolder' is not a string");
            s.levelSceneFolder = scenes["levelFolder"].get<std::string>();
        }
        if (scenes.contains("build")) {
            const json& build = scenes["build"];
            if (!build.is_array()) return Fail(source, "'scenes.build' is not an array");
            // The list is replaced, and its order in the file becomes the index that BuildIndexOf
            // returns.
            s.buildScenes.clear();
            for (const json& b : build) {
                if (!b.is_object() || !b.contains("name") || !b["name"].is_string() || !b.contains("path") ||
                    !b["path"].is_string()) {
                    return Fail(source, "each build scene needs a 'name' and a 'path'");
                }
                s.buildScenes.push_back({b["name"].get<std::string>(), b["path"].get<std::string>()});
            }
        }
    }

    if (j.contains("quality")) {
        const json& q = j["quality"];
        if (!q.is_object()) return Fail(source, "'quality' is not an object");
        if (q.contains("levels")) {
            if (!q["levels"].is_array()) return Fail(source, "'quality.levels' is not an array");
            s.qualityLevels.clear();
            for (const json& l : q["levels"]) {
                if (!l.is_object() || !l.contains("name") || !l["name"].is_string()) {
                    return Fail(source, "each quality level needs a 'name'");
                }
                QualityLevel level;
                level.name = l["name"].get<std::string>();
                // value() gives the fallback only when the key is absent. A present key of the
                // wrong type, such as "shadows": "yes", throws, and Parse turns that into a log
                // line.
                level.shadows = l.value("shadows", false);
                level.shadowDistance = l.value("shadowDistance", 0.0f);
                level.shadowResolution = l.value("shadowResolution", 0);
                s.qualityLevels.push_back(std::move(level));
            }
        }
        s.defaultQualityLevel = q.value("default", 0);
    }

    if (j.contains("time")) {
        const json& t = j["time"];
        if (!t.is_object()) return Fail(source, "'time' is not an object");
        // The fallback is the current value, so a section may set one of the three and keep the
        // others.
        s.fixedTimestep = t.value("fixedTimestep", s.fixedTimestep);
        s.maximumDeltaTime = t.value("maximumDeltaTime", s.maximumDeltaTime);
        s.targetFrameRate = t.value("targetFrameRate", s.targetFrameRate);
        // Tested after conversion to float, so a number too small for a float, which becomes 0, is
        // refused as well.
        if (!(s.fixedTimestep > 0.0f) || !(s.maximumDeltaTime > 0.0f)) {
            return Fail(source, "time steps must be positive");
        }
    }
    return true;
}

}  // namespace

std::optional<ProjectSettings> ProjectSettings::Parse(std::string_view text, std::string_view source) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        Fail(source, std::string("not valid JSON: ") + e.what());
        return std::nullopt;
    }
    ProjectSettings s = Defaults();
    // A second try block, since the text is valid JSON by now and what throws here is a conversion
    // to the wrong type; the log line can then say so.
    try {
        if (!ReadAll(j, s, source)) return std::nullopt;
    } catch (const json::exception& e) {
        Fail(source, std::string("wrong value type: ") + e.what());
        return std::nullopt;
    }
    return s;
}

std::optional<ProjectSettings> ProjectSettings::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Project settings '{}': file not found", path);
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file yields empty text, which Parse reports as invalid JSON.
    text << in.rdbuf();
    return Parse(text.str(), path);
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them, layer 1 in the defaults. When two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i) {
        if (layers[i] == name) return i;
    }
    return -1;
}

const std::string& ProjectSettings::LayerToName(int layer) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string empty;
    return layer >= 0 && layer < kLayerCount ? layers[layer] : empty;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    // One row is enough to ask, because SetLayersCollide writes both. The shift binds tighter than
    // the mask: the row moves right by b, then its lowest bit is taken.
    return (layerCollisions[a] >> b & 1u) != 0;
}

// Changes the bit in both rows to keep the matrix symmetric. Clearing 1 and 3 in a full matrix
// leaves row 1 at 0xFFFFFFF7 and row 3 at 0xFFFFFFFD. Equal layers touch one bit twice, and an
// out-of-range layer changes nothing.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
    if (collide) {
        layerCollisions[a] |= 1u << b;
        layerCollisions[b] |= 1u << a;
    } else {
        layerCollisions[a] &= ~(1u << b);
        layerCollisions[b] &= ~(1u << a);
    }
}

// Gives false for every name when the list is empty, so a caller that takes an empty list to
// accept any tag has to test for that itself.
bool ProjectSettings::HasTag(std::string_view tag) const {
    for (const auto& t : tags) {
        if (t == tag) return true;
    }
    return false;
}

// The first entry wins when a name appears twice.
int ProjectSettings::BuildIndexOf(std::string_view sceneName) const {
    for (std::size_t i = 0; i < buildScenes.size(); ++i) {
        if (buildScenes[i].name == sceneName) return static_cast<int>(i);
    }
    return -1;
}

int ProjectSettings::QualityLevelIndex(std::string_view name) const {
    for (std::size_t i = 0; i < qualityLevels.size(); ++i) {
        if (qualityLevels[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
