/*
 * Reads a JSON catalogue into a RampData and answers lookups by enum value. RampData::Load asks
 * the engine's asset loaders for a path, and the loader registered here opens and parses that
 * file, then hands the JSON to FromJson. Reading stops at the first bad entry and yields null with
 * a reason, so a catalogue that comes back is complete. The position of an entry in its array is
 * its enum value, which is what GetCurve and GetMaterial index by.
 */
#include "construction/ramp_data.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/physics/physics_types.h"
#include "engine/render/material.h"
#include "engine/render/render_fields.h"
#include "engine/scene/asset_ref.h"

namespace {

using json = nlohmann::json;

// A string goes through the asset loaders as a path, an object is built in place; other JSON kinds
// give null with the reason in error.
std::shared_ptr<engine::Material> ReadMaterial(const json& j, std::string& error) {
    if (j.is_string()) return engine::AssetLoaders::Load<engine::Material>(j.get<std::string>(), error);
    if (j.is_object()) return engine::MaterialFromJson(j, error);
    error = "expected a material path or object";
    return nullptr;
}

// Friction and bounciness keys may be left out, in which case the member keeps the default of
// engine::PhysicMaterial.
std::shared_ptr<engine::PhysicMaterial> ReadPhysicsMaterial(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return nullptr;
    }
    auto m = std::make_shared<engine::PhysicMaterial>();
    m->name = "RampSurface";
    // Key and member pointer travel as a pair, so one range check serves all three numbers.
    for (auto [key, member] : {std::pair{"dynamicFriction", &engine::PhysicMaterial::dynamicFriction},
                               std::pair{"staticFriction", &engine::PhysicMaterial::staticFriction},
                               std::pair{"bounciness", &engine::PhysicMaterial::bounciness}}) {
        const auto it = j.find(key);
        if (it == j.end()) continue;
        // Zero is accepted, -0.1 or "0.5" as a string fails the entire record.
        if (!it->is_number() || it->get<float>() < 0.0f) {
            error = std::string(key) + " must be a number of 0 or more";
            return nullptr;
        }
        (*m).*member = it->get<float>();
    }
    return m;
}

// The lambda runs during static initialisation for its side effect, the registration; the bool
// merely gives it something to initialise.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    engine::AssetLoaders::Register<RampData>([](engine::AssetRequest& r) -> std::shared_ptr<RampData> {
        std::ifstream in(r.fullPath, std::ios::binary);
        if (!in) {
            r.error = "cannot open " + r.fullPath;
            return nullptr;
        }
        std::stringstream text;
        text << in.rdbuf();
        // With the last argument false, a syntax error gives a discarded value instead of an
        // exception.
        const json j = json::parse(text.str(), nullptr, false);
        if (j.is_discarded()) {
            r.error = r.path + " is not valid JSON";
            return nullptr;
        }
        auto data = RampData::FromJson(j, r.error);
        if (!data) r.error = r.path + ": " + r.error;
        return data;
    });
    return true;
}();

}  // namespace

// A negative value turns into a huge index in the cast, so the one comparison covers both ends.
// The fallback is static because the result is a reference and must outlive the call.
const engine::AnimationCurve& RampData::GetCurve(RampCurve curve) const {
    static const engine::AnimationCurve none;
    const auto at = static_cast<std::size_t>(curve);
    return at < Curves.size() ? Curves[at] : none;
}

std::shared_ptr<engine::Material> RampData::GetMaterial(MaterialType material) const {
    const auto at = static_cast<std::size_t>(material);
    return at < Materials.size() ? Materials[at] : nullptr;
}

std::shared_ptr<RampData> RampData::FromJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return nullptr;
    }
    auto data = std::make_shared<RampData>();
    const auto curves = j.find("Curves");
    // The count must match exactly: one curve too many is refused just like one too few.
    if (curves == j.end() || !curves->is_array() || curves->size() != kCurveCount) {
        error = "Curves: expected " + std::to_string(kCurveCount) + " curves";
        return nullptr;
    }
    for (std::size_t i = 0; i < curves->size(); ++i) {
        engine::AnimationCurve curve;
        std::string reason;
        // A curve that parses but holds no keys leaves reason empty, and the message then says "no
        // keys".
        if (!engine::CurveFromJson((*curves)[i], curve, &reason) || curve.empty()) {
            error = "Curves " + std::to_string(i) + ": " + (reason.empty() ? "no keys" : reason);
            return nullptr;
        }
        data->Curves.push_back(std::move(curve));
    }
    const auto materials = j.find("Materials");
    if (materials == j.end() || !materials->is_array() || materials->size() != kMaterialCount) {
        error = "Materials: expected " + std::to_string(kMaterialCount) + " materials";
        return nullptr;
    }
    // Entry 0, OverrideMaterial, has to be readable too, since dropping it would shift the other
    // kinds by one.
    for (std::size_t i = 0; i < materials->size(); ++i) {
        std::string reason;
        auto m = ReadMaterial((*materials)[i], reason);
        if (!m) {
            error = "Materials " + std::to_string(i) + ": " + reason;
            return nullptr;
        }
        data->Materials.push_back(std::move(m));
    }
    const auto physics = j.find("PhysicsMaterial");
    if (physics == j.end()) {
        error = "PhysicsMaterial: missing";
        return nullptr;
    }
    data->PhysicsMaterial = ReadPhysicsMaterial(*physics, error);
    if (!data->PhysicsMaterial) {
        error = "PhysicsMaterial: " + error;
        return nullptr;
    }
    return data;
}

std::shared_ptr<RampData> RampData::Load(const std::string& path) {
    const std::string at = path.empty() ? kDefaultPath : path;
    std::string error;
    auto data = engine::AssetLoaders::Load<RampData>(at, error);
    if (!data) engine::Log::Error("RampData '{}': {}", at, error);
    return data;
}
