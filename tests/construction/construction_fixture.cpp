/*
 * Starts an engine on the content folder for each test and gives the tests short ways to make
 * builders, step time and look at the result. A builder's object is made inactive, gets its
 * component and parameters, and is then enabled by Stand or left to the test by Ramp. The engine
 * and the game data are shared by the whole test, and SetUp has to succeed before any helper is
 * called. Builders are inspected from outside, through the named children they leave under their
 * transform.
 */
#include "tests/construction/construction_fixture.h"

#include "construction/ramp_creator.h"
#include "construction/support_stand_creator.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/transform.h"

void ConstructionTest::SetUp() {
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json");
    // A failure here leaves SetUp before the settings are dereferenced. GoogleTest then skips the
    // test body but still runs TearDown, where resetting the empty pointers does nothing.
    ASSERT_TRUE(settings.has_value());
    config.settings = *settings;
    // Test scenes live beside the tests.
    config.settings.levelSceneFolder = "../tests/construction/data";
    engine = std::make_unique<engine::Engine>(config);
    // Called for its effect alone, before a test creates its first object.
    engine::PhysicsSystem::Get(*engine);
    gameData = std::make_unique<GameData>();
}

void ConstructionTest::TearDown() {
    // The engine goes first, so whatever runs while its scene is taken down still finds the game
    // data. Leaving this to the members' destructors would reverse the order, as gameData is
    // declared last.
    engine.reset();
    gameData.reset();
}

engine::SceneObject& ConstructionTest::Inactive(const std::string& name, engine::Vector3 position,
                                                engine::SceneObject* parent) {
    engine::SceneObject& o = engine::CreateObject(name);
    // Comes before any component is added: on an active object a builder would be enabled at once,
    // with its default parameters.
    o.SetActive(false);
    if (parent != nullptr) o.transform().SetParent(&parent->transform(), false);
    // Set after the parent, so position is a world position even for a child.
    o.transform().SetPosition(position);
    return o;
}

RampCreator& ConstructionTest::Ramp(engine::Vector3 position,
                                    const std::function<void(RampCreator&)>& configure) {
    RampCreator& ramp = Inactive("Ramp", position).AddComponent<RampCreator>();
    // The materials are set before configure runs, so a test can still choose others.
    ramp.RampParams.Material = RampData::MaterialType::Plank;
    ramp.SupportBeamParams.Material = RampData::MaterialType::Steel;
    if (configure) configure(ramp);
    return ramp;
}

SupportStandCreator& ConstructionTest::Stand(engine::Vector3 position,
                                             const std::function<void(SupportStandCreator&)>& configure,
                                             engine::Vector3 eulerDegrees) {
    engine::SceneObject& o = Inactive("Stand", position);
    o.transform().SetRotation(engine::Quaternion::Euler(eulerDegrees));
    SupportStandCreator& stand = o.AddComponent<SupportStandCreator>();
    if (configure) configure(stand);
    // Enabled last, once the rotation and parameters are in place, because this is what builds the
    // stand.
    o.SetActive(true);
    return stand;
}

void ConstructionTest::Frames(int n) {
    for (int i = 0; i < n; ++i)
        engine->Frame(kFrameTime);
}

// Gives null both for a missing child and for one without a renderer. The pointer is borrowed from
// the renderer, so don't keep it across a rebuild.
const engine::Mesh* ConstructionTest::ChildMesh(const engine::Component& builder, const std::string& child) {
    const engine::Transform* t = builder.transform().Find(child);
    if (t == nullptr) return nullptr;
    const auto* renderer = t->gameObject().GetComponent<engine::MeshRenderer>();
    return renderer != nullptr ? renderer->mesh.get() : nullptr;
}

// Looks at direct children only and counts every one with the name, so it can reveal duplicates
// that Find would hide.
int ConstructionTest::ChildCount(const engine::Component& builder, const std::string& child) {
    int count = 0;
    for (const engine::Transform* t : builder.transform().Children())
        count += t->gameObject().name() == child ? 1 : 0;
    return count;
}
