/*
 * Varies scenery by hiding objects at random, choosing a random mesh and scrolling a row of pieces
 * without end. RollingEnvironment collects its children once in Start; Update moves them and calls
 * Randomize on a piece only when it jumps ahead.
 */
#include "level/objects/activators/randomizers.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fields.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

void RandomizeContents::Randomize() {
    for (const engine::Ref<engine::SceneObject>& o : objectsToRandomize) {
        // The upper bound is excluded, so the draw is 0 to 9 and the five values 5 to 9 show the
        // object.
        const bool shown = engine::Random::Range(0, 10) > 4;
        if (o) o->SetActive(shown);
    }
}

void RandomizeMesh::Start() {
    if (PossibleMeshes.empty()) {
        engine::Log::Error("RandomizeMesh '" + name() + "' has no meshes to choose from");
        return;
    }
    const auto pick =
        static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(PossibleMeshes.size())));
    engine::MeshRenderer* renderer = MeshFilter.Get();
    // An empty entry in the list leaves the renderer's authored mesh in place.
    if (renderer != nullptr && PossibleMeshes[pick]) renderer->mesh = PossibleMeshes[pick];
}

void RollingEnvironment::Start() {
    engine::Transform& t = transform();
    // The spacing is measured between the first two children, so Update must not run without them.
    if (t.ChildCount() < 2) {
        engine::Log::Error("RollingEnvironment '" + name() + "' needs at least two pieces");
        isRefused_ = true;
        return;
    }
    for (engine::Transform* child : t.Children()) {
        pieces.emplace_back(child);
        // Added for each piece, even when it has no RandomizeContents, so that one index fits both
        // lists.
        randomizeScript.emplace_back(child->gameObject().GetComponent<RandomizeContents>());
    }
    origPos = pieces[0]->Position();
    delta = engine::Vector3::Distance(pieces[0]->Position(), pieces[1]->Position());
}

void RollingEnvironment::Update() {
    if (isRefused_) return;
    const float step = MovingSpeed * engine::Time::deltaTime();
    const float row = delta * static_cast<float>(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        engine::Transform* piece = pieces[i].Get();
        if (piece == nullptr) continue;
        engine::Vector3 p = piece->Position() + engine::Vector3::back() * step;
        // With a start at z 0, a spacing of 10 and three pieces, a piece reaching -10.5 jumps by
        // 30 to 19.5, one spacing beyond the piece now at 9.5.
        if (origPos.z > p.z + delta) {
            p.z += row;
            if (RandomizeContents* contents = randomizeScript[i].Get()) contents->Randomize();
        }
        piece->SetPosition(p);
    }
}

REFLECT(RandomizeContents, FIELD(objectsToRandomize), METHOD(Randomize));
REFLECT(RandomizeMesh, FIELD(PossibleMeshes), FIELD(MeshFilter));
REFLECT(RollingEnvironment, FIELD(MovingSpeed));
