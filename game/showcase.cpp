/*
 * Builds a scene around a single bike or a dressed rider, then runs a frame loop that fits the
 * camera to the subject before each engine step. The parsed subject picks one of two paths, and
 * both end in a Framing, which becomes a box and then a camera pose. A bike's renderers are
 * collected once, while a worn item's are collected again each frame. The engine is constructed
 * before the camera, lights and models, since the calls that create those take no engine argument.
 * Failures go to stderr and give a nonzero exit status.
 */
#include "game/showcase.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bike/rider/character_visual_controller.h"
#include "core/catalogues/bike_data.h"
#include "core/progress/item_data_manager.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/base/bounds.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "game/launch_options.h"
#include "game/window_display.h"

using engine::Vector3;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kFieldOfView = 30.0f;
constexpr const char* kMannequin = "templates/rider/menu_rider.json";
// A light grey-blue that the dark tiles of the menu frame well and that no model is painted in.
const engine::Color kBackground{0.78f, 0.82f, 0.87f, 1};

// Indexed by the numeric value of ItemEquipmentSlot, both in SlotNamed and in the error text of
// Dress, so the order must match enumerator values 0 to 5. Swapping two entries would dress the
// wrong slot.
constexpr const char* kSlotNames[] = {"head", "torso", "back", "legs", "hands", "feet"};

// Turns the position in kSlotNames into the slot: "legs" is found at i = 3 and becomes the
// enumerator with value 3. RunShowcase dereferences the result directly, so a slot name the parser
// accepts has to be in the table.
std::optional<ItemEquipmentSlot> SlotNamed(const std::string& name) {
    for (int i = 0; i < 6; ++i) {
        if (name == kSlotNames[i]) return static_cast<ItemEquipmentSlot>(i);
    }
    return std::nullopt;
}

// What the camera fits: the renderers that draw the subject, or a box where it sits when it draws nothing.
struct Framing {
    // Held as Refs and tested for null on each use, because the bounds are read again every frame.
    std::vector<engine::Ref<engine::Renderer>> renderers;
    engine::Ref<engine::Transform> fallbackAt;
    float fallbackSize = 0.6f;
    Vector3 viewFrom{1, 0.35f, 0.55f};  // direction from the subject to the camera
};

// Joins the bounds of the active renderers. An empty result means there is nothing to fit, and
// RunShowcase then leaves the camera where it is.
std::optional<engine::Bounds> FramedBounds(const Framing& framing) {
    std::optional<engine::Bounds> box;
    for (const auto& ref : framing.renderers) {
        const engine::Renderer* r = ref.Get();
        if (r == nullptr || !r->IsActive()) continue;
        const engine::Bounds b = r->bounds();
        // The first box starts the union. Starting from a zero box would pull the world origin
        // into the picture.
        if (box) {
            box->Encapsulate(b);
        } else {
            box = b;
        }
    }
    // Used only when no renderer contributed. ShowBike sets no fallback, so a bike that draws
    // nothing yields no box.
    if (!box && framing.fallbackAt.Get() != nullptr) {
        const float s = framing.fallbackSize;
        box = engine::Bounds(framing.fallbackAt->Position(), Vector3(s, s, s));
    }
    return box;
}

// Puts the camera on the view direction at the distance where the box's enclosing sphere fills the
// narrower side of the picture.
void FitCamera(engine::Camera& camera, const engine::Bounds& box, Vector3 viewFrom) {
    // Half the box's diagonal is the radius of the sphere around it. The floor of 0.05 keeps the
    // distance and the clip range above zero for a box with no size.
    const float radius = std::max(box.extents.Magnitude(), 0.05f);
    const float vertical = kFieldOfView * 0.5f * 3.14159265f / 180.0f;
    // The aspect ratio scales the tangent of the half angle, not the angle itself. With a vertical
    // half angle of 15 degrees, an aspect of 0.5 gives about 7.6 degrees across, and the smaller
    // of the two decides the distance.
    const float horizontal = std::atan(std::tan(vertical) * camera.aspect());
    // Sine, not tangent, because the edge of the view touches the sphere at its side. A radius of
    // 1 at 15 degrees needs a distance of 3.86; the tangent would give 3.73 and cut off the rim.
    const float distance = radius / std::sin(std::min(vertical, horizontal));
    engine::Transform& t = camera.transform();
    t.SetPosition(box.center + viewFrom.Normalized() * distance);
    t.LookAt(box.center);
    // The planes leave one radius of room on either side of the sphere: radius 1 at distance 3.86
    // gives 1.86 to 5.86. The 0.01 floor takes effect only if the field of view is widened so far
    // that the half angle nears 30 degrees.
    camera.nearClipPlane = std::max(0.01f, distance - radius * 2.0f);
    camera.farClipPlane = distance + radius * 2.0f;
}

// Appends without clearing, so Frame can call it once for the item and again for each piece.
void AddRenderers(Framing& framing, engine::SceneObject& object) {
    for (engine::Renderer* r : object.GetComponentsInChildren<engine::Renderer>())
        framing.renderers.emplace_back(r);
}

// The garage model of the bike, side on from its right, a little from the front and above.
bool ShowBike(int id, Framing& framing, std::string& error) {
    const BikeDataStorageSO bikes = BikeDataStorageSO::Load();
    const BikeDataSO* bike = id > 0 ? bikes.GetBikeDataForId(id) : nullptr;
    if (bike == nullptr || bike->BikePrefabForGarage.empty()) {
        // RunShowcase looks for "there is no" at the start of the message to return 2 instead of
        // 3, so rewording this text changes the exit status.
        error = "there is no bike " + std::to_string(id);
        return false;
    }
    const engine::Template* model = engine::LoadTemplate(bike->BikePrefabForGarage);
    if (model == nullptr) {
        error = "bike template " + bike->BikePrefabForGarage + " could not be loaded";
        return false;
    }
    AddRenderers(framing, engine::Instantiate(*model, Vector3::zero(), engine::Quaternion::identity()));
    framing.viewFrom = Vector3(1, 0.25f, 0.35f);
    return true;
}

// The item worn by the menu rider over the default gear; the camera fits what the item draws: its pieces
// on the bones (a pair of gloves or boots by the one piece, its mirrored twin beside it), a head item's head,
// the body part a torso or legs item dresses.
class ItemShowcase {
public:
    ItemShowcase() : items_(std::make_unique<ItemDataManager>()) {}

    // Checks the catalogue, creates the rider, initializes it and equips the item, in that order.
    // Success is judged by reading back the worn copy, not by anything EquipItem returns.
    bool Dress(ItemEquipmentSlot slot, int id, std::string& error) {
        if (!items_->IsKnownItem(slot, id)) {
            error = "there is no " + std::string(kSlotNames[static_cast<int>(slot)]) + " item " +
                    std::to_string(id);
            return false;
        }
        const engine::Template* mannequin = engine::LoadTemplate(kMannequin);
        if (mannequin != nullptr) {
            rider_ = engine::Instantiate(*mannequin, Vector3::zero(), engine::Quaternion::identity())
                         .GetComponent<CharacterVisualController>();
        }
        // Covers a template that did not load as well as one without a CharacterVisualController.
        if (rider_.Get() == nullptr) {
            error = std::string("the rider template ") + kMannequin + " could not be loaded";
            return false;
        }
        // Initialize is called directly because EquipItem follows at once, before any engine frame
        // has run.
        rider_->ShouldInitializeUsingStart = false;
        rider_->Initialize();
        rider_->EquipItem(id, slot, false, false);
        const auto s = static_cast<size_t>(slot);
        // An index past the end leaves worn_ null, which the next test reports as an item that
        // could not be put on.
        if (s < rider_->WornItemCopies.size()) worn_ = rider_->WornItemCopies[s];
        if (worn_.Get() == nullptr) {
            error = "item " + std::to_string(id) + " could not be put on";
            return false;
        }
        slot_ = slot;
        return true;
    }

    Framing Frame() const {
        Framing framing;
        CharacterItem* worn = worn_.Get();
        if (worn == nullptr || rider_.Get() == nullptr) return framing;
        AddRenderers(framing, worn->gameObject());
        // The pieces are gathered apart from the item object. A renderer collected twice does no
        // harm, since joining the same box again changes nothing.
        for (const auto& ref : worn->SlotObjects) {
            CharacterSlotItem* piece = ref.Get();
            if (piece == nullptr) continue;
            AddRenderers(framing, piece->gameObject());
        }
        // The renderer may be null here, as FramedBounds skips null entries.
        if (slot_ == ItemEquipmentSlot::Torso)
            framing.renderers.emplace_back(rider_->SkinnedMeshRendererTorso.Get());
        if (slot_ == ItemEquipmentSlot::Legs)
            framing.renderers.emplace_back(rider_->SkinnedMeshRendererPants.Get());
        const auto bone = static_cast<size_t>(worn->DefaultParentedSlot);
        if (bone < rider_->ItemParents.size()) framing.fallbackAt = rider_->ItemParents[bone];
        // Back items from behind, the rest from the front, a little from the rider's right and above.
        const Vector3 front = Facing(), right = Vector3::Cross(Vector3::up(), front);
        // For a rider facing +z, up cross front is +x, its right, so a back item is seen from
        // (0.5, 0.4, -1) and the others from (0.5, 0.25, 1). FitCamera normalizes the direction,
        // so only the proportions matter.
        framing.viewFrom = slot_ == ItemEquipmentSlot::Back
                               ? front * -1.0f + right * 0.5f + Vector3(0, 0.4f, 0)
                               : front + right * 0.5f + Vector3(0, 0.25f, 0);
        return framing;
    }

private:
    // Where the rider looks, from its shoulders in the pose it stands in (left-handed: x right, y up, z on).
    Vector3 Facing() const {
        const auto& bones = rider_->ItemParents;
        const auto left = static_cast<size_t>(ItemEquipmentParentSlot::ShoulderLeft);
        const auto right = static_cast<size_t>(ItemEquipmentParentSlot::ShoulderRight);
        if (std::max(left, right) < bones.size() && bones[left].Get() != nullptr &&
            bones[right].Get() != nullptr) {
            // With the left shoulder at x = -0.2 and the right at 0.2, across is (0.4, 0, 0), and
            // its cross product with up is (0, 0, 0.4), which points ahead along +z.
            const Vector3 across = bones[right]->Position() - bones[left]->Position();
            const Vector3 facing = Vector3::Cross(across, Vector3::up());
            // The product vanishes when the shoulders coincide or stand one above the other. The
            // rider's own forward axis is used then.
            if (facing.SqrMagnitude() > 1e-6f) return facing.Normalized();
        }
        return rider_->transform().Forward();
    }

    std::unique_ptr<ItemDataManager> items_;  // the shipped catalogue, for dressing
    engine::Ref<CharacterVisualController> rider_;
    engine::Ref<CharacterItem> worn_;
    ItemEquipmentSlot slot_ = ItemEquipmentSlot::Head;
};

engine::Camera& AddCamera() {
    engine::SceneObject& object = engine::CreateObject("ShowcaseCamera");
    object.SetTag("MainCamera");
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    // Must be the same constant FitCamera calculates with, or the subject will not fill the
    // picture as intended.
    camera.fieldOfView = kFieldOfView;
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = kBackground;
    return camera;
}

void AddLights() {
    engine::SceneObject& key = engine::CreateObject("KeyLight");
    key.transform().SetEulerAngles(Vector3(40, -60, 0));
    key.AddComponent<engine::Light>().intensity = 1.1f;
    // Ambient light is a global render setting, not part of an object. It keeps the surfaces
    // turned away from the one light from going black.
    engine::RenderSettings::ambientMode = engine::AmbientMode::Flat;
    engine::RenderSettings::ambientLight = engine::Color{0.45f, 0.46f, 0.5f, 1};
}

}  // namespace

int RunShowcase(const LaunchOptions& options) {
    std::string error;
    const std::optional<ShowcaseSubject> subject = ParseShowcaseSubject(options.showcase, error);
    if (!subject) {
        std::fprintf(stderr, "trackbike: %s\n", error.c_str());
        return 2;
    }
    const std::string contentDir = TB_CONTENT_DIR;
    engine::EngineConfig config;
    config.contentDir = contentDir;
    if (auto settings = engine::ProjectSettings::LoadFile(contentDir + "/project.json"))
        config.settings = std::move(*settings);
    engine::Engine engine(std::move(config));
    GameDisplay display =
        AddGameDisplay(engine, options.headless, "Trackbike", options.windowWidth, options.windowHeight);
    engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());

    engine::Camera& camera = AddCamera();
    AddLights();
    Framing framing;
    // Created only for items, so a bike run builds no ItemDataManager. It is declared after the
    // engine and is therefore destroyed before it.
    std::optional<ItemShowcase> item;
    bool shown = false;
    if (subject->kind == ShowcaseSubject::Kind::Bike) {
        shown = ShowBike(subject->id, framing, error);
    } else {
        item.emplace();
        shown = item->Dress(*SlotNamed(subject->slot), subject->id, error);
    }
    if (!shown) {
        std::fprintf(stderr, "trackbike: --showcase %s: %s\n", options.showcase.c_str(), error.c_str());
        return error.rfind("there is no", 0) == 0 ? 2 : 3;
    }

    auto last = std::chrono::steady_clock::now();
    // With no window or a set frame count, each frame advances exactly 1/60 s, so 60 frames are
    // one second of animation however long they take to draw. Otherwise the measured time is used.
    const bool fixedFrames = display.window == nullptr || options.frames >= 0;
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (engine.QuitRequested() || engine::Application::IsQuitRequested()) break;
        // Requested before the last frame is stepped, because the request applies to the next
        // frame drawn. With a negative frame count the test never matches and no picture is taken.
        if (frame == options.frames - 1 && !options.screenshotFile.empty())
            RequestGameScreenshot(display, options.screenshotFile);
        // Fitted every frame: the rider's idle moves what it wears.
        if (item) framing = item->Frame();
        if (const std::optional<engine::Bounds> box = FramedBounds(framing))
            FitCamera(camera, *box, framing.viewFrom);
        const auto now = std::chrono::steady_clock::now();
        const float wall = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(fixedFrames ? kFrameTime : wall);
    }
    // The result is checked only when the frame count is positive, as otherwise the loop makes no
    // request.
    if (!options.screenshotFile.empty() && options.frames > 0 && display.render != nullptr &&
        !display.render->lastScreenshotOk()) {
        std::fprintf(stderr, "trackbike: screenshot %s not written\n", options.screenshotFile.c_str());
        return 1;
    }
    return 0;
}
