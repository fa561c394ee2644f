/*
 * Exercises the render components inside a real Engine with a RenderSystem but no window, and
 * reads the results from component state and collected draw items. The fixture owns the engine,
 * and tests add objects to it, then step them by hand through calls such as Simulate, Apply,
 * Advance or PrepareFrame; one particle test goes through whole engine frames instead. Time is
 * therefore under each test's control, which makes exact counts and positions possible. The
 * skinning tests depend on call order: mesh and bones are assigned first, then a bake at rest
 * fixes the bind poses, and only then may the bones move.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/random.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/lod_group.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_collector.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"

namespace engine {
namespace {

class RenderComponentsTest : public ::testing::Test {
protected:
    RenderComponentsTest() {
        // The camera test relies on this size: its screen centre is (640, 360) and its top edge
        // 720.
        Screen::SetSize(1280, 720);
        render_ = &engine_.AddSubsystem(std::make_unique<RenderSystem>());
    }
    Engine engine_;
    // Not owned: the engine takes the unique_ptr, so this pointer is good only while engine_
    // lives.
    RenderSystem* render_;
};

TEST_F(RenderComponentsTest, MaterialAccessClonesOnceAndLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>(ShaderKind::Lit, "Paint");
    shared->SetColor(Color::red());
    auto& a = CreateObject("a").AddComponent<MeshRenderer>();
    auto& b = CreateObject("b").AddComponent<MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    Material* own = a.material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a.material(), own);  // the copy is made once
    EXPECT_TRUE(a.HasMaterialInstance());
    // The colour is changed on the copy alone, so the original must stay red and b must still
    // point at it.
    own->SetColor(Color::blue());
    EXPECT_EQ(shared->color(), Color::red());
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_EQ(a.sharedMaterial().get(), own);  // the renderer now draws its copy

    // own pointed into the renderer's copy, so it is not used after this line.
    a.SetSharedMaterial(shared);  // giving a shared material back drops the copy
    EXPECT_FALSE(a.HasMaterialInstance());
    EXPECT_EQ(a.sharedMaterial(), shared);

    // With no material assigned there is nothing to clone, and the result is null instead of a
    // default material.
    auto& none = CreateObject("none").AddComponent<MeshRenderer>();
    EXPECT_EQ(none.material(), nullptr);
}

class ParticleTest : public RenderComponentsTest {
protected:
    // The system is already playing when this returns, so callers adjust its settings before the
    // first Simulate. Each call makes a new object, so systems from earlier cases do not add to
    // the count.
    ParticleSystem& MakeSystem(float rate) {
        auto& ps = CreateObject("fx").AddComponent<ParticleSystem>();
        ps.main.startLifetime = 100;  // nothing dies within a test
        ps.emission.rateOverTime = rate;
        return ps;
    }
};

TEST_F(ParticleTest, RateTimesTimeParticlesWhateverTheFrameSlicing) {
    struct Case {
        float rate, dt;
        int frames, expected;
    };
    // Expected is rate x dt x frames. Most steps are worth less than a whole particle or a
    // fraction over: 3 x 0.02 is 0.06 a step, and only by carrying the remainder do 50 steps give
    // 3. Steps like 0.1f are not exact in binary, yet the totals must still come out whole.
    const Case cases[] = {{10, 0.1f, 10, 10},
                          {40, 1.0f / 60, 60, 40},
                          {40, 0.125f, 8, 40},
                          {0, 0.1f, 10, 0},
                          {3, 0.02f, 50, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto& ps = MakeSystem(c.rate);
        ASSERT_TRUE(ps.IsPlaying());  // playOnAwake
        for (int i = 0; i < c.frames; ++i)
            ps.Simulate(c.dt);
        EXPECT_EQ(ps.particleCount(), c.expected);
    }
}

TEST_F(ParticleTest, RenderFramesSimulateWithTheEngineClock) {
    auto& ps = MakeSystem(20);
    // Eight frames of 0.125 s make 1 s, so 20 particles. A system stepped twice per frame would
    // show 40.
    for (int i = 0; i < 8; ++i)
        engine_.Frame(0.125f);
    EXPECT_EQ(ps.particleCount(), 20);
}

TEST_F(ParticleTest, LifetimeBurstsCapAndStopClear) {
    auto& ps = MakeSystem(0);
    ps.main.startLifetime = 0.5f;
    ps.main.maxParticles = 15;
    // Each burst is a time in seconds and a count. The steps below put the clock at 0.25, 0.75 and
    // 1.25 s.
    ps.emission.bursts = {{0.0f, 10}, {1.0f, 10}};
    ps.Simulate(0.25f);
    EXPECT_EQ(ps.particleCount(), 10);
    ps.Simulate(0.5f);  // the first burst has lived its 0.5 s
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Simulate(0.5f);  // crosses the second burst at 1 s
    EXPECT_EQ(ps.particleCount(), 10);
    ps.Emit(10);
    EXPECT_EQ(ps.particleCount(), 15);  // capped

    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());  // stopping keeps what is in flight
    // The burst from 1 s is about 0.35 s old after this step, short of its 0.5 s lifetime, so all
    // 15 remain.
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.particleCount(), 15);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleTest, NonLoopingSystemEmitsOneCycleThenStops) {
    auto& ps = MakeSystem(10);
    ps.main.loop = false;
    ps.main.duration = 1;
    ps.main.startLifetime = 0.5f;
    // 20 x 0.125 is 2.5 s, well past the 1 s cycle plus the 0.5 s that the last particle lives.
    // The system must end by itself, as Stop is not called.
    for (int i = 0; i < 20; ++i)
        ps.Simulate(0.125f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleTest, SwitchingTheObjectOffAndOnRestarts) {
    auto& ps = MakeSystem(10);
    ps.emission.bursts = {{0.0f, 5}};
    ps.Simulate(0.5f);
    // The burst gives 5 and half a second at rate 10 gives 5 more.
    EXPECT_EQ(ps.particleCount(), 10);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    ps.gameObject().SetActive(true);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.time(), 0.0f);
    ps.Simulate(0.1f);
    // 5 from the burst plus 10 x 0.1 = 1 from the rate. Time left over from before the switch
    // would change this sum.
    EXPECT_EQ(ps.particleCount(), 6);  // the burst fires again

    // The flag is read at each activation, so clearing it after the system has already played
    // still prevents the restart.
    ps.main.playOnAwake = false;
    ps.gameObject().SetActive(false);
    ps.gameObject().SetActive(true);
    EXPECT_FALSE(ps.IsPlaying());
}

TEST_F(ParticleTest, SameSeedSameParticlesAndTheSharedSourceUntouched) {
    auto run = [this] {
        // Reseeding inside the lambda starts both runs from the same state. Without it the second
        // run would continue the first one's sequence.
        ParticleSystem::RandomSource().InitState(42);
        auto& ps = MakeSystem(50);
        ps.main.startSpeed = MinMaxCurve(1, 5);
        ps.main.gravityModifier = 1;
        ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
        for (int i = 0; i < 10; ++i)
            ps.Simulate(0.05f);
        // The lambda's deduced return type drops any reference, so a and b are separate copies of
        // the particles.
        return ps.particles();
    };
    Random::InitState(7);
    const auto shared = Random::GetState();
    const auto a = run(), b = run();
    EXPECT_EQ(Random::GetState(), shared);  // effects leave the game's draws alone
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    // Guards against a hollow match: if all particles were alike, the comparison of the two runs
    // would prove little about the random draws.
    bool varied = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        varied |= a[i].velocity != a[0].velocity;
    }
    EXPECT_TRUE(varied);
}

TEST_F(ParticleTest, GravityAndWorldSpaceLeaveParticlesBehind) {
    auto& ps = MakeSystem(0);
    ps.shape.enabled = false;  // straight along +z from the origin
    ps.main.startSpeed = 0;
    ps.main.gravityModifier = 1;
    ps.main.simulationSpace = ParticleSystemSimulationSpace::World;
    // The emission rate is 0, so this is the only particle and index 0 below must be it. It is
    // emitted before the emitter moves.
    ps.Emit(1);
    ps.transform().SetPosition({100, 0, 0});
    ps.Simulate(1);
    ASSERT_EQ(ps.particleCount(), 1);
    EXPECT_NEAR(ps.particles()[0].position.x, 0, 1e-5f);  // world space: the emitter moved away
    // It starts at rest, so one second of gravity at modifier 1 gives the whole velocity.
    EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f, 1e-4f);
}

TEST_F(RenderComponentsTest, LodLevelFollowsScreenHeight) {
    auto& cam = CreateObject("cam").AddComponent<Camera>();
    cam.fieldOfView = 60;
    auto& group = CreateObject("tree").AddComponent<LODGroup>();
    group.size = 2;
    auto& hi = group.gameObject().AddComponent<MeshRenderer>();
    auto& lo = CreateObject("lo").AddComponent<MeshRenderer>();
    // Each entry pairs the smallest relative height at which it shows with its renderers, which
    // may sit on other objects, as lo does.
    group.lods = {{0.5f, {&hi}}, {0.1f, {&lo}}};
    // Relative height = 2 / (2 d tan 30deg) = 1.732 / d.
    struct Case {
        float distance;
        int lod;
    };
    // The distances straddle the thresholds: 1.732 / 3.4 = 0.509 and 1.732 / 3.6 = 0.481 around
    // 0.5, then 0.102 at 17 and 0.096 at 18 around 0.1. Below the last threshold the level is -1
    // and both renderers are culled.
    for (const Case c : {Case{1, 0}, Case{3.4f, 0}, Case{3.6f, 1}, Case{17, 1}, Case{18, -1}}) {
        SCOPED_TRACE(c.distance);
        group.transform().SetPosition({0, 0, c.distance});
        EXPECT_EQ(group.ActiveLOD(cam), c.lod);
        // The flags are checked only after Apply, which writes the chosen level to the renderers.
        group.Apply(cam);
        EXPECT_EQ(hi.lodCulled, c.lod != 0);
        EXPECT_EQ(lo.lodCulled, c.lod != 1);
    }
    // At distance 10 the height is 0.173, which is level 1, but three times that is 0.52 and back
    // over 0.5.
    group.transform().SetLocalScale({3, 3, 3});  // a bigger object keeps detail further away
    group.transform().SetPosition({0, 0, 10});
    EXPECT_EQ(group.ActiveLOD(cam), 0);
    // The forced level wins although the distance still calls for level 0.
    group.ForceLOD(1);
    EXPECT_EQ(group.ActiveLOD(cam), 1);
}

TEST_F(RenderComponentsTest, CameraScreenMappingRoundTrips) {
    auto& obj = CreateObject("cam");
    obj.SetTag("MainCamera");
    auto& cam = obj.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &cam);
    obj.transform().SetPosition({1, 2, 3});
    obj.transform().SetEulerAngles({0, 90, 0});  // looking along +x
    // The point is 10 m straight ahead of the camera at (1, 2, 3), so it lands in the screen
    // centre, and z holds the depth in metres, not a normalised value.
    const Vector3 ahead = cam.WorldToScreenPoint({11, 2, 3});
    EXPECT_NEAR(ahead.x, 640, 1e-3f);
    EXPECT_NEAR(ahead.y, 360, 1e-3f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    // Top edge of the view at 60 degrees: tan(30) x distance above the axis.
    const Vector3 top = cam.WorldToScreenPoint({11, 2 + 10 * std::tan(30 * Mathf::Deg2Rad), 3});
    EXPECT_NEAR(top.y, 720, 1e-2f);
    // Right of the view in a left-handed frame looking along +x is -z.
    EXPECT_GT(cam.WorldToScreenPoint({11, 2, 0}).x, 640);

    const Ray ray = cam.ScreenPointToRay({100, 600, 0});
    const Vector3 p = ray.GetPoint(25);
    const Vector3 back = cam.WorldToScreenPoint(p);
    EXPECT_NEAR(back.x, 100, 1e-2f);
    EXPECT_NEAR(back.y, 600, 1e-2f);
    // The z passed in is depth along the view axis. The 25 above was measured along a slanted ray,
    // so back.z is used and not 25.
    const Vector3 world = cam.ScreenToWorldPoint({100, 600, back.z});
    EXPECT_LT(Vector3::Distance(world, p), 1e-3f);

    // An inactive object no longer counts as the main camera, even with its tag, so callers must
    // expect null.
    obj.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderComponentsTest, TrailKeepsPointsForItsTimeAndClears) {
    auto& trail = CreateObject("trail").AddComponent<TrailRenderer>();
    trail.time = 1;
    trail.minVertexDistance = 0.5f;
    for (int i = 0; i < 8; ++i) {
        trail.transform().SetPosition({0.25f * static_cast<float>(i), 0, 0});
        // Advance takes the absolute time, not a step, and samples the position as it stands, so
        // the object is moved first.
        trail.Advance(0.25f * static_cast<float>(i));
    }
    // A point every 0.5 m (t = 0, 0.5, 1, 1.5); at t = 1.75 those older than 1 s are gone.
    ASSERT_EQ(trail.positionCount(), 2);
    EXPECT_EQ(trail.GetPosition(0), Vector3(1, 0, 0));
    EXPECT_EQ(trail.GetPosition(1), Vector3(1.5f, 0, 0));
    trail.emitting = false;
    trail.transform().SetPosition({5, 0, 0});
    // At 2.25 s the cutoff is 1.25 s, which leaves the point from 1.5 s. The jump to 5 m is far
    // over the minimum distance and would have added a point if emitting were still on.
    trail.Advance(2.25f);
    EXPECT_EQ(trail.positionCount(), 1);  // the point at 1 m expired and nothing new came
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(RenderComponentsTest, SkinnedVerticesFollowTheirBones) {
    auto& body = CreateObject("body");
    auto& skin = body.AddComponent<SkinnedMeshRenderer>();
    auto& hip = CreateObject("hip");
    auto& knee = CreateObject("knee");
    knee.transform().SetPosition({0, -1, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, -1, 0}, {0.5f, -0.5f, 0}});
    mesh->SetTriangles({0, 1, 2});
    // A default BoneWeight follows bone 0 at full weight, so toHip needs no setup and toKnee only
    // a new index. half keeps bone 0 in its first slot and adds bone 1.
    BoneWeight toHip, toKnee, half;
    toKnee.boneIndex0 = 1;
    half.boneIndex1 = 1;
    half.weight0 = half.weight1 = 0.5f;
    mesh->SetBoneWeights({toHip, toKnee, half});
    skin.sharedMesh = mesh;
    skin.bones = {&hip.transform(), &knee.transform()};
    Mesh baked;
    skin.BakeMesh(baked);  // bind pose taken from the bones as they stand
    EXPECT_EQ(baked.vertices()[1], Vector3(0, -1, 0));
    knee.transform().SetPosition({0, -1, 2});  // the knee moves 2 m forward, the hip 1 m up
    hip.transform().SetPosition({0, 1, 0});
    skin.BakeMesh(baked);
    const auto& v = baked.vertices();
    EXPECT_EQ(v[0], Vector3(0, 1, 0));
    EXPECT_EQ(v[1], Vector3(0, -1, 2));
    // The hip moved by (0, 1, 0) and the knee by (0, 0, 2). Half of each is (0, 0.5, 1), added to
    // the rest position (0.5, -0.5, 0).
    EXPECT_EQ(v[2], Vector3(0.5f, 0, 1));  // half of each
    EXPECT_NEAR(skin.bounds().Max().z, 2, 1e-5f);
}

// A chain of bones bent at every joint: the GPU path hands the backend one matrix per bone and bounds that
// hold every skinned vertex; past the GPU's bone limit the renderer draws a CPU-skinned copy instead.
TEST_F(RenderComponentsTest, SkinnedDrawsCarryBoneMatricesUpToTheLimitAndBoundTheirVertices) {
    // The second count is one past the limit, the smallest chain that must take the CPU path.
    for (const int boneCount : {3, SkinnedMeshRenderer::kMaxGpuBones + 1}) {
        auto& body = CreateObject("chain");
        auto& skin = body.AddComponent<SkinnedMeshRenderer>();
        skin.SetSharedMaterial(std::make_shared<Material>());
        auto mesh = std::make_shared<Mesh>();
        std::vector<Vector3> v;
        std::vector<BoneWeight> w;
        std::vector<uint32_t> tris;
        Transform* parent = nullptr;
        for (int b = 0; b < boneCount; ++b) {
            auto& bone = CreateObject("bone");
            if (parent != nullptr) bone.transform().SetParent(parent, false);
            // Parented without keeping the world position, then set 0.5 above its parent, so bone
            // b rests at height 0.5 x b, the same height as its two vertices below.
            bone.transform().SetLocalPosition({0, parent ? 0.5f : 0.0f, 0});
            skin.bones.emplace_back(&bone.transform());
            parent = &bone.transform();
            for (float x : {-0.1f, 0.1f}) {
                v.emplace_back(x, 0.5f * static_cast<float>(b), 0);
                BoneWeight bw;
                bw.boneIndex0 = b;
                w.push_back(bw);
            }
            if (b > 0) {
                const auto i = static_cast<uint32_t>(2 * b);
                // Two triangles join the previous bone's vertex pair to this one's. For b = 1, i
                // is 2, which gives (0, 2, 3) and (0, 3, 1).
                tris.insert(tris.end(), {i - 2, i, i + 1, i - 2, i + 1, i - 1});
            }
        }
        mesh->SetVertices(v);
        mesh->SetBoneWeights(w);
        mesh->SetTriangles(tris);
        skin.sharedMesh = mesh;
        Mesh baked;
        skin.BakeMesh(baked);  // binds the chain as it stands
        // The rotations are local and add up along the chain, so the third bone is turned by 60
        // degrees.
        for (auto& bone : skin.bones)
            bone->SetLocalRotation(Quaternion::Euler(0, 0, 20));
        skin.PrepareFrame(nullptr);
        RenderCollector collector;
        skin.Collect(collector);
        ASSERT_EQ(collector.items().size(), 1u);
        // A reference into the collector's list, so the collector has to outlive its use.
        const DrawItem& draw = collector.items()[0].draw;
        if (boneCount <= SkinnedMeshRenderer::kMaxGpuBones) {
            ASSERT_TRUE(draw.skin) << boneCount;
            EXPECT_EQ(draw.skin->size(), static_cast<size_t>(boneCount));
            EXPECT_EQ(draw.mesh, mesh.get());
        } else {
            EXPECT_FALSE(draw.skin) << boneCount;
            EXPECT_NE(draw.mesh, mesh.get());
        }
        // Baked again in the bent pose, as the CPU reference against which both paths' bounds are
        // checked.
        skin.BakeMesh(baked);
        Bounds grown = skin.bounds();
        // A small margin, so that rounding does not push a vertex lying exactly on the boundary
        // outside.
        grown.Expand(1e-4f);
        for (const Vector3& p : baked.vertices())
            EXPECT_TRUE(grown.Contains(p)) << p.x << " " << p.y;
        const auto& bv = baked.vertices();
        // The last two vertices sit 0.1 to either side of the last bone's origin and follow that
        // bone alone, so their midpoint must stay on the bone wherever the chain bends.
        const Vector3 tip = (bv[bv.size() - 1] + bv[bv.size() - 2]) * 0.5f;
        EXPECT_LT(Vector3::Distance(tip, skin.bones.back()->Position()), 1e-4f) << "the tip rides its bone";
    }
}

}  // namespace
}  // namespace engine
