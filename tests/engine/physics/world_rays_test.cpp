// Ray queries: a fan answers every ray exactly as a lone ray does, a lone ray answers exactly as Bullet's
// world ray test does (boxes aside), and boxes are hit on their faces however long they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "engine/physics/internal/ray_callback.h"
#include "engine/physics/internal/ray_tests.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/world_fixture.h"

namespace engine {
namespace {

using testing::WorldFixture;

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool SameBits(Vector3 a, Vector3 b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

::testing::AssertionResult SameHit(const std::optional<WorldHit>& a, const std::optional<WorldHit>& b) {
    if (a.has_value() != b.has_value()) return ::testing::AssertionFailure() << "one hit, one miss";
    if (!a) return ::testing::AssertionSuccess();
    if (a->collider != b->collider || a->triangleIndex != b->triangleIndex)
        return ::testing::AssertionFailure() << "different colliders or triangles";
    if (!SameBits(a->distance, b->distance) || !SameBits(a->point, b->point) ||
        !SameBits(a->normal, b->normal))
        return ::testing::AssertionFailure() << "distance " << a->distance << " vs " << b->distance;
    return ::testing::AssertionSuccess();
}

// Triangles over a 40 m square, flat at y = 0 in one half (as the test ground) and waved in the other.
std::shared_ptr<MeshData> Terrain() {
    auto m = std::make_shared<MeshData>();
    const int n = 41;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float x = -20.0f + static_cast<float>(i);
            const float z = -20.0f + static_cast<float>(j);
            const float y = x < 0.0f ? 0.0f : 0.3f * std::sin(x * 0.7f) * std::cos(z * 0.4f);
            m->vertices.push_back({x, y, z});
        }
    }
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            const int a = i * n + j;
            m->indices.insert(m->indices.end(), {a, a + 1, a + n, a + 1, a + n + 1, a + n});
        }
    }
    return m;
}

class WorldRays : public ::testing::Test, public WorldFixture {
protected:
    // Meshes (one of them tilted and moved), spheres, capsules, a two-collider body, a trigger and a
    // collider on a layer the rays leave out; with boxes only when asked. All of it `offset` away from the
    // origin, where the rounding of every test is coarser.
    void Build(bool boxes, Vector3 offset = Vector3::zero()) {
        offset_ = offset;
        ShapeSpec terrain;
        terrain.kind = ShapeKind::Mesh;
        terrain.mesh = Terrain();
        world.CreateCollider(terrain, {}, {offset, Quaternion::identity()}, nullptr, &groundName);
        world.CreateCollider(terrain, {}, {offset + Vector3{3, 0.4f, 1}, Quaternion::Euler(12, 30, 5)},
                             nullptr, &groundName);
        RandomGenerator random(7);
        for (int i = 0; i < 30; ++i) {
            ShapeSpec s;
            s.kind = i % 3 == 0 ? ShapeKind::Capsule : ShapeKind::Sphere;
            s.radius = random.Range(0.1f, 0.6f);
            s.height = random.Range(0.5f, 2.0f);
            s.direction = i % 3;
            ColliderSettings settings;
            settings.layer = i % 5 == 4 ? 8 : 0;
            settings.isTrigger = i % 7 == 6;
            const Vector3 at = offset + Vector3{random.Range(-15.0f, 15.0f), random.Range(0.0f, 1.0f),
                                                random.Range(-15.0f, 15.0f)};
            world.CreateCollider(s, settings, {at, random.RotationUniform()}, nullptr, &groundName);
            if (boxes)
                StaticBox(at + Vector3{1, 0, 1}, {random.Range(0.2f, 3.0f), 0.5f, random.Range(0.2f, 3.0f)});
        }
        BodyRec* body = Body(offset + Vector3{2, 1, -3});
        AddSphere(body, 0.4f);
        AddBox(body, {0.5f, 0.5f, 1.5f}, {}, {0, 0.5f, 0});
        Steps(1);
    }

    // Fans like a wheel's: from up to a metre over the ground, turned every way, short and long.
    template <class Check>
    void Fans(int count, Check check) {
        RandomGenerator random(11);
        std::vector<Vector3> dirs(25);
        std::vector<std::optional<WorldHit>> hits(25);
        for (int f = 0; f < count; ++f) {
            Vector3 origin{random.Range(-18.0f, 18.0f), random.Range(-0.2f, 1.0f),
                           random.Range(-18.0f, 18.0f)};
            if (f % 4 == 0) origin.y = 0.0f;                  // on the flat ground: rays graze it
            if (f % 8 == 1) origin.x = std::round(origin.x);  // along triangle edges
            origin += offset_;
            const Quaternion turn =
                f % 3 == 0 ? Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0) : random.RotationUniform();
            for (int k = 0; k < 25; ++k) {
                dirs[k] = turn * (Quaternion::AngleAxis(static_cast<float>(k) * 15.0f, Vector3::right()) *
                                  Vector3::down());
                if (f % 5 == 0) dirs[k].y *= 1e-3f;  // nearly level
            }
            const float length = f % 2 == 0 ? 0.36f : random.Range(0.5f, 6.0f);
            const std::uint32_t mask = ~(1u << 8);
            const bool triggers = f % 6 == 0;
            world.RaycastFan(origin, dirs, length, mask, triggers, hits);
            for (int k = 0; k < 25; ++k)
                check(origin, dirs[k], length, mask, triggers, hits[k]);
        }
    }

    // Every ray of a fan against what a lone ray finds.
    void CompareFans(int count) {
        int compared = 0;
        int found = 0;
        Fans(count, [&](Vector3 origin, Vector3 dir, float length, std::uint32_t mask, bool triggers,
                        const std::optional<WorldHit>& fan) {
            const std::optional<WorldHit> lone = world.Raycast(origin, dir, length, mask, triggers);
            ASSERT_TRUE(SameHit(fan, lone))
                << "from (" << origin.x << ", " << origin.y << ", " << origin.z << ")";
            ++compared;
            found += lone.has_value();
        });
        EXPECT_EQ(compared, count * 25);
        EXPECT_GT(found, compared / 4) << "the fans should hit things";
    }

    // The fan's nearest hit against a scan of its rays' hits in order for the first shortest one.
    void CompareNearest(int count) {
        std::vector<Vector3> dirs;
        std::optional<WorldHit> scanned;
        int found = 0;
        Fans(count, [&](Vector3 origin, Vector3 dir, float length, std::uint32_t mask, bool triggers,
                        const std::optional<WorldHit>& hit) {
            dirs.push_back(dir);
            if (hit && (!scanned || hit->distance < scanned->distance)) scanned = hit;
            if (dirs.size() < 25) return;
            const std::optional<WorldHit> nearest =
                world.RaycastFanNearest(origin, dirs, length, mask, triggers);
            const std::optional<WorldHit> expected = std::exchange(scanned, std::nullopt);
            dirs.clear();
            ASSERT_TRUE(SameHit(nearest, expected));
            found += expected.has_value();
        });
        EXPECT_GT(found, count / 2) << "the fans should hit things";
    }

    Vector3 offset_;
};

TEST_F(WorldRays, EveryRayOfAFanFindsWhatALoneRayFinds) {
    Build(true);
    CompareFans(1500);

    // Bad input gives no hits, as a lone ray does.
    std::vector<Vector3> dirs = {Vector3::down(), Vector3::zero(), {NAN, 0, 0}};
    std::vector<std::optional<WorldHit>> hits(3);
    world.RaycastFan({0, 1, 0}, dirs, 5.0f, Physics::AllLayers, false, hits);
    EXPECT_TRUE(hits[0].has_value());
    EXPECT_FALSE(hits[1].has_value());
    EXPECT_FALSE(hits[2].has_value());
    world.RaycastFan({0, 1, 0}, dirs, -1.0f, Physics::AllLayers, false, hits);
    EXPECT_FALSE(hits[0].has_value());
}

TEST_F(WorldRays, FansFarFromTheOriginStillMatchALoneRay) {
    Build(true, {2500.0f, 40.0f, -3000.0f});
    CompareFans(1000);
}

TEST_F(WorldRays, TheNearestOfAFanIsTheFirstShortestOfItsRays) {
    Build(true);
    CompareNearest(800);
}

TEST_F(WorldRays, TheNearestOfAFanFarFromTheOrigin) {
    Build(true, {2500.0f, 40.0f, -3000.0f});
    CompareNearest(500);
}

// Two rays mirrored over flat ground meet it at one distance: the first of them is the nearest, whichever
// the search tries first.
TEST_F(WorldRays, ATieOfDistanceGoesToTheFirstRay) {
    StaticBox({0, -0.5f, 0}, {20, 1, 20});
    Steps(1);
    const Vector3 left{0, -0.8f, 0.6f};
    const Vector3 right{0, -0.8f, -0.6f};
    const Vector3 away = Vector3::up();
    for (const std::vector<Vector3>& dirs :
         {std::vector<Vector3>{left, right, away}, std::vector<Vector3>{away, left, right},
          std::vector<Vector3>{left, away, right, away}}) {
        const Vector3 origin{1, 0.5f, 2};
        const std::optional<WorldHit> nearest =
            world.RaycastFanNearest(origin, dirs, 3.0f, Physics::AllLayers, false);
        ASSERT_TRUE(nearest.has_value());
        EXPECT_NEAR(nearest->distance, 0.625f, 1e-5f);
        EXPECT_GT(nearest->point.z, origin.z) << "the second of the tied rays was taken";
    }
}

// Rays so short that their length squared is nothing in floats: Bullet's walk reaches nothing for them, and
// neither does a fan, whatever the ray would meet (a big mesh's face, a sphere around its start).
TEST_F(WorldRays, RaysTooShortToMeasureFindNothing) {
    auto quad = std::make_shared<MeshData>();
    quad->vertices = {{-40, -20, -40}, {40, 20, -40}, {40, 20, 40}, {-40, -20, 40}};  // a slope
    quad->indices = {0, 2, 1, 0, 3, 2};
    ShapeSpec ground;
    ground.kind = ShapeKind::Mesh;
    ground.mesh = quad;
    world.CreateCollider(ground, {}, {{0, 0, 0}, Quaternion::identity()}, nullptr, &groundName);
    ShapeSpec ball;
    ball.kind = ShapeKind::Sphere;
    ball.radius = 0.5f;
    world.CreateCollider(ball, {}, {{5, 0, 5}, Quaternion::identity()}, nullptr, &groundName);
    Steps(1);
    const std::vector<Vector3> dirs = {Vector3::down(), Vector3{0.2f, -1, 0.1f}.Normalized(),
                                       Vector3::right()};
    std::vector<std::optional<WorldHit>> hits(dirs.size());
    struct Case {
        Vector3 origin;
        float length;
    };
    for (const Case& c : {Case{{0, 4e-24f, 0}, 8e-24f}, Case{{1e-24f, 1e-24f, 0}, 3e-24f},
                          Case{{5, 0, 5}, 1e-30f}, Case{{5, 0.1f, 5}, 1e-12f}}) {
        world.RaycastFan(c.origin, dirs, c.length, Physics::AllLayers, false, hits);
        for (std::size_t k = 0; k < dirs.size(); ++k) {
            const std::optional<WorldHit> lone =
                world.Raycast(c.origin, dirs[k], c.length, Physics::AllLayers, false);
            EXPECT_TRUE(SameHit(hits[k], lone)) << "length " << c.length << ", ray " << k;
        }
    }
}

TEST_F(WorldRays, ALoneRayFindsWhatBulletsWorldRayTestFinds) {
    Build(false);
    Fans(500, [&](Vector3 origin, Vector3 dir, float length, std::uint32_t mask, bool triggers,
                  const std::optional<WorldHit>&) {
        const std::optional<WorldHit> ours = world.Raycast(origin, dir, length, mask, triggers);
        const btVector3 from = ToBt(origin);
        const btVector3 to = ToBt(origin + UnitDirection(dir) * length);
        RayCallback bullet({mask, triggers}, false);
        world.BulletWorld()->rayTest(from, to, bullet);
        std::optional<WorldHit> theirs = bullet.best;
        if (theirs) {
            theirs->distance *= length;
            theirs->point = origin + UnitDirection(dir) * theirs->distance;
        }
        ASSERT_TRUE(SameHit(ours, theirs));
    });
}

// The rounding slack against Bullet's own slab test, right at its edges: a segment whose box stays a float
// step off the grown box misses the box, and one that ends, or passes a point, a float step inside the
// shrunk box meets it. Flat boxes, level rays and rays along an axis included, near and far from the origin.
TEST(RaySlack, PlainOutcomesAgreeWithTheSlabTest) {
    RandomGenerator random(5);
    int inside = 0;
    int passing = 0;
    int apart = 0;
    const auto step = [](float v, bool up) { return std::nextafter(v, up ? INFINITY : -INFINITY); };
    for (const float scale : {1.0f, 1e3f, 1e5f}) {
        for (int n = 0; n < 6000; ++n) {
            const btVector3 centre(random.Range(-scale, scale), random.Range(-scale, scale),
                                   random.Range(-scale, scale));
            btVector3 half(random.Range(0.0f, 3.0f), random.Range(0.0f, 3.0f), random.Range(0.0f, 3.0f));
            if (n % 4 == 0) half[n % 3] = 0.0f;
            const btVector3 bounds[2] = {centre - half, centre + half};
            // Every ray stays in a fan's box around the box, as the fans' do.
            const SlackBox box = SlackBox::Within(bounds[0], bounds[1], centre - btVector3(8, 8, 8),
                                                  centre + btVector3(8, 8, 8));

            btVector3 dir(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
            if (n % 3 == 1) dir[(n / 3) % 3] = 0.0f;
            if (n % 5 == 2) dir[(n / 5) % 3] = 1e-20f;
            if (n % 7 == 3) dir = btVector3(0, 0, 0), dir[n % 3] = 1.0f;
            if (dir.length2() < 1e-6f) continue;
            dir.normalize();
            const int axis = random.Range(0, 3);
            const bool high = random.Value() < 0.5f;

            // A point a float step inside the shrunk box on one face, anywhere inside it on the others.
            btVector3 p;
            for (int i = 0; i < 3; ++i)
                p[i] = random.Range(box.innerLo[i], box.innerHi[i]);
            p[axis] = high ? step(box.innerHi[axis], false) : step(box.innerLo[axis], true);
            const float before = random.Range(0.0f, 3.0f);
            const float after = random.Range(0.0f, 3.0f);
            RaySetup ending(p - dir * before, p);
            if (box.WellInside(ending.to) && (ending.to - ending.from).length2() > 0.0f) {
                ++inside;
                ASSERT_TRUE(ending.Reaches(bounds)) << "scale " << scale << ", case " << n;
            }
            RaySetup through(p - dir * before, p + dir * after);
            btVector3 q;
            q.setInterpolate3(through.from, through.to, before / (before + after + 1e-30f));
            if (box.WellInside(q) && (through.to - through.from).length2() > 0.0f) {
                ++passing;
                ASSERT_TRUE(through.Reaches(bounds)) << "scale " << scale << ", case " << n;
            }

            // A segment a float step off the grown box on one side.
            btVector3 from = p - dir * before;
            btVector3 to = p + dir * after;
            const float edge = high ? step(box.nearHi[axis], true) : step(box.nearLo[axis], false);
            const float shift =
                high ? edge - std::min(from[axis], to[axis]) : edge - std::max(from[axis], to[axis]);
            from[axis] += shift;
            to[axis] += shift;
            btVector3 lo = from;
            lo.setMin(to);
            btVector3 hi = from;
            hi.setMax(to);
            if (box.ClearlyMissedBy(lo, hi)) {
                ++apart;
                RaySetup ray(from, to);
                ASSERT_FALSE(ray.Reaches(bounds)) << "scale " << scale << ", case " << n;
            }
        }
    }
    EXPECT_GT(inside, 10000);
    EXPECT_GT(passing, 10000);
    EXPECT_GT(apart, 10000);
}

// Bullet's convex cast stops short of a long box's face; the box's own test does not.
TEST_F(WorldRays, LongBoxesAreHitOnTheirFaces) {
    StaticBox({0, -0.5f, 150}, {30, 1, 300});
    for (float z = 0.5f; z < 250.0f; z += 3.7f) {
        for (const Vector3 dir :
             {Vector3::down(), Vector3{0.3f, -1, 0.2f}.Normalized(), Vector3{0, -0.02f, 1}.Normalized()}) {
            const Vector3 origin{0.25f, 0.8f, z};
            const std::optional<WorldHit> hit = world.Raycast(origin, dir, 50.0f, Physics::AllLayers, false);
            ASSERT_TRUE(hit.has_value()) << "at z " << z;
            EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f) << "at z " << z;
            EXPECT_NEAR(hit->normal.y, 1.0f, 1e-6f);
            EXPECT_NEAR(hit->distance, 0.8f / -dir.y, 2e-3f);
        }
    }
    // Rays that start inside the box, end before it or pass beside it find nothing.
    EXPECT_FALSE(world.Raycast({0, -0.5f, 10}, Vector3::down(), 5.0f, Physics::AllLayers, false));
    EXPECT_FALSE(world.Raycast({0, 2, 10}, Vector3::down(), 1.5f, Physics::AllLayers, false));
    EXPECT_FALSE(world.Raycast({16, 2, 10}, Vector3::down(), 5.0f, Physics::AllLayers, false));
    // From the side: the face at x = 15, its normal pointing out.
    const std::optional<WorldHit> side =
        world.Raycast({20, -0.5f, 10}, Vector3::left(), 10.0f, Physics::AllLayers, false);
    ASSERT_TRUE(side.has_value());
    EXPECT_NEAR(side->distance, 5.0f, 1e-5f);
    EXPECT_NEAR(side->normal.x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
