// The train on the finished path: the locomotive and its cars from the catalogue, spaced by their own
// lengths behind the start fraction, turned along the path, with their sounds and cargo.
#include <algorithm>
#include <cmath>

#include "construction/trains/train_creator.h"
#include "construction/trains/train_data.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Gives the largest single extent, not the sum over the parts: renderers of 5.2 and 3 give 5.2. An
// object without renderers gives 0.
template <class Measure>
float LargestRendererExtent(const engine::SceneObject& go, Measure measure) {
    float largest = 0.0f;
    for (const engine::Renderer* r : go.GetComponentsInChildren<engine::Renderer>(true))
        largest = std::max(largest, measure(r->bounds()));
    return largest;
}

// depth counts the levels below the object: 0 tags the object alone, 2 also its children and
// grandchildren.
void Tag(engine::SceneObject& object, const std::string& tag, int depth) {
    object.SetTag(tag);
    if (depth == 0) return;
    for (engine::Transform* child : object.transform().Children())
        Tag(child->gameObject(), tag, depth - 1);
}

}  // namespace

// Length is the z extent, so vehicle models have to be long in z for the spacing in CreateTrain to
// fit them.
float TrainCreator::CalculateObjectLength(const engine::SceneObject& go) {
    return LargestRendererExtent(go, [](const engine::Bounds& b) { return b.Size().z; });
}

float TrainCreator::CalculateObjectHeight(const engine::SceneObject& go) {
    return LargestRendererExtent(go, [](const engine::Bounds& b) { return b.Size().y; });
}

// Rebuilds the train from nothing: the holder and the per-vehicle lists are emptied first, so an
// early return leaves no train. Positions are fractions of the path length, and each vehicle's
// body extends backwards from its own position.
void TrainCreator::CreateTrain() {
    engine::Transform& holder = TrainTransform();
    ClearHolder(holder);
    _carTransforms.clear();
    _carLengths.clear();
    _trainPositions.clear();
    _checkpointPositions.clear();
    const int n = Train.VaunuCount;
    if (n <= 0) {
        Report("the train has no vehicles (VaunuCount " + std::to_string(n) + ")");
        return;
    }
    // Written as a negated comparison so that NaN is refused too; the lengths are divided by this
    // value further down.
    if (!(_pathTotalLength > 0.0f)) {
        Report("the path has no length; the train is not placed");
        return;
    }
    const ::TrainData* data = TrainData();
    std::vector<const engine::Template*> templates;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // OverridedCarTypes is indexed by vehicle number, so its entry 0, the locomotive's, is not
        // used. Cars beyond the end of the list get variant 0.
        const int variant = i > 0 && at < Train.OverridedCarTypes.size() ? Train.OverridedCarTypes[at] : 0;
        const engine::Template* t =
            i == 0 ? data->GetVeturi(Train.TrainType) : data->GetCar(Train.TrainType, variant);
        // The templates are looked up before the first copy is made, so a gap in the catalogue
        // can't leave half a train.
        if (t == nullptr) {
            Report("the catalogue has no template for vehicle " + std::to_string(i) +
                   "; the train is not made");
            return;
        }
        templates.push_back(t);
    }

    const auto count = static_cast<std::size_t>(n);
    _carTransforms.resize(count);
    _carLengths.assign(count, 0.0f);
    _trainPositions.assign(count, 0.0f);
    _checkpointPositions.assign(count, 0.0f);
    const float total = _pathTotalLength;
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        engine::SceneObject& copy =
            engine::Instantiate(*templates[at], templates[at]->Root().transform().Position(),
                                templates[at]->Root().transform().Rotation());
        if (OverrideTrainTag) Tag(copy, gameObject().tag(), 2);
        // Measured before the copy is parented and turned along the path, while it still has its
        // template's rotation.
        _carLengths[at] = CalculateObjectLength(copy);
        copy.transform().SetParent(&holder, true);
        _carTransforms[at].Reset(&copy.transform());
        if (i == 0) {
            _trainPositions[0] = Train.StartSpot01;
            copy.transform().SetPosition(GetPathPosition(Train.StartSpot01, false));
        } else {
            // Each car starts where the one ahead ends. On a path of 200 with the locomotive at
            // 0.5 and 10 long, car 1 stands at 0.45; if that is 8 long, car 2 stands at 0.41. Cars
            // that would fall before the path's start are held at 0.
            _trainPositions[at] =
                std::clamp(_trainPositions[at - 1] - _carLengths[at - 1] / total, 0.0f, 1.0f);
            const Vector3 p = GetPathPosition(_trainPositions[at], false);
            engine::Transform& previous = *_carTransforms[at - 1].Get();
            // A vehicle can be turned only once the point behind it is known, so each pass turns
            // the one ahead, to look from this car's point to its own.
            previous.SetRotation(Quaternion::LookRotation(previous.Position() - p, Vector3::up()));
            copy.transform().SetPosition(p);
            // The last car has no follower to turn it, so the point where its own tail lies on the
            // path serves instead.
            if (i == n - 1) {
                const float tail = std::clamp(_trainPositions[at] - _carLengths[at] / total, 0.0f, 1.0f);
                copy.transform().SetRotation(
                    Quaternion::LookRotation(p - GetPathPosition(tail, false), Vector3::up()));
            }
        }
        // Only cargo trains get sound here: the locomotive gets sources 0 and 1, and cars 3, 6, 9
        // and so on get source 1.
        if (Train.TrainType == TrainDataTypes::TrainType::Cargo) {
            if (i == 0) {
                data->AddAudioSourceToCar(copy, 0, false, true);
                data->AddAudioSourceToCar(copy, 1, true, true);
            } else if (i % 3 == 0) {
                data->AddAudioSourceToCar(copy, 1, true, true);
            }
        }
        // PlaceCargo reads the vehicle's position and its _carLengths entry, so both must be set
        // before this call.
        PlaceCargo(copy, i);
        // Hides vehicles at the very start of the path, where cars held at 0 would otherwise stand
        // inside one another.
        if (std::fabs(_trainPositions[at]) < 0.001f) copy.SetActive(false);
    }
}

// Cargos is indexed by vehicle number; vehicles beyond its end stay empty.
void TrainCreator::PlaceCargo(engine::SceneObject& vehicle, int index) {
    const auto at = static_cast<std::size_t>(index);
    if (at >= Train.Cargos.size()) return;
    const CargoParameters& cargo = Train.Cargos[at];
    switch (cargo.Type) {
        case CargoParameters::Cargo::Null:
            return;
        case CargoParameters::Cargo::Sack:
            engine::Log::Error("SACKS COMING SOON");
            return;
        case CargoParameters::Cargo::Template:
            break;
    }
    const engine::Template* t = cargo.Template.empty() ? nullptr : engine::LoadTemplate(cargo.Template);
    if (t == nullptr) {
        Report("the cargo of vehicle " + std::to_string(index) + " has no template");
        return;
    }
    engine::SceneObject& copy = engine::Instantiate(*t, &vehicle.transform(), false);
    Vector3 position = vehicle.transform().Position();
    const auto colliders = vehicle.GetComponentsInChildren<engine::Collider>(true);
    // Raises the cargo by the first collider's height plus half its own, and moves it back half
    // the vehicle's length. A collider 1.2 high, cargo 1 high and a vehicle 8 long give 1.7 up and
    // 4 back. Without a collider only Offset applies.
    if (!colliders.empty()) {
        position +=
            Vector3::up() * (colliders.front()->GetBounds().Size().y + CalculateObjectHeight(copy) / 2.0f) +
            Vector3::back() * (_carLengths[at] / 2.0f);
    }
    copy.transform().SetPosition(position + cargo.Offset);
    copy.transform().SetLocalRotation(Quaternion::identity());
}
