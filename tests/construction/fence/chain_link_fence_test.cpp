// Chain-link fences: the panel, its posts and their spacing, crosses, tubes along the edges and rebuilds.
#include <functional>
#include <vector>

#include "construction/fence/chain_link_fence.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "tests/construction/construction_fixture.h"

using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Keeps the order of the children, which is the order in which the tubes were built; the tests
// below index into it. The panel is a child named Fence and is left out.
std::vector<const engine::Transform*> Poles(const ChainLinkFence& fence) {
    std::vector<const engine::Transform*> poles;
    for (const engine::Transform* t : fence.transform().Children())
        if (t->gameObject().name() == "Pole") poles.push_back(t);
    return poles;
}

// Where a tube ends: its start plus its length along its forward.
Vector3 TubeEnd(const engine::Transform& pole) {
    // The tube's mesh runs along its local z from the object's position, so the size of its bounds
    // along z is its length. This makes tilted tubes measurable too.
    const auto& mesh = *pole.gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    return pole.Position() + pole.Forward() * mesh.bounds().Size().z;
}

}  // namespace

class FenceTest : public ConstructionTest {
protected:
    ChainLinkFence& Fence(const std::function<void(ChainLinkFence&)>& configure = {}, Vector3 position = {}) {
        // The fence builds when it is enabled, so everything configure sets has to be in place
        // before that.
        engine::SceneObject& o = Inactive("Fence", position);
        ChainLinkFence& fence = o.AddComponent<ChainLinkFence>();
        fence.PoleMaterial = RampData::MaterialType::Steel;
        if (configure) configure(fence);
        o.SetActive(true);
        return fence;
    }
};

TEST_F(FenceTest, DefaultPanelAndPostsEvenlySpacedEndsFirst) {
    ChainLinkFence& fence = Fence();
    ASSERT_TRUE(fence.IsCreated());
    const engine::Transform* panel = fence.transform().Find("Fence");
    ASSERT_NE(panel, nullptr);
    const engine::Mesh& mesh = *panel->gameObject().GetComponent<engine::MeshRenderer>()->mesh;
    ASSERT_EQ(mesh.vertexCount(), 4);
    // The last of the four vertices is the far top corner, which shows the default size of 10 long
    // and 5 high. The texture repeats once a metre, so its coordinates there are the same 10 and
    // 5.
    ExpectNear(mesh.vertices()[3], Vector3(0, 5, 10));
    EXPECT_FLOAT_EQ(mesh.uv()[3].x, 10.0f);
    EXPECT_FLOAT_EQ(mesh.uv()[3].y, 5.0f);

    const auto poles = Poles(fence);
    ASSERT_EQ(poles.size(), 3u);
    // Both ends are built first and the posts between them follow, so the middle one comes last.
    // All stand 0.41 to the side of the panel.
    const float at[3] = {0.0f, 10.0f, 5.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        ExpectNear(poles[i]->Position(), Vector3(-0.41f, 0, at[i]));
        ExpectNear(TubeEnd(*poles[i]), Vector3(-0.41f, 5, at[i]));
        EXPECT_NE(poles[i]->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial(), nullptr);
    }
}

TEST_F(FenceTest, PostCountsCrossesAndEdgeTubes) {
    struct Case {
        int poles;
        std::vector<float> at;
    };
    float x = 0.0f;
    // Five posts on 12 m leave four bays of 3 m: the ends at 0 and 12, then 3, 6 and 9. A single
    // post stands at the start, and zero is allowed.
    for (const Case& c : {Case{0, {}}, Case{1, {0}}, Case{2, {0, 12}}, Case{5, {0, 12, 3, 6, 9}}}) {
        SCOPED_TRACE(c.poles);
        ChainLinkFence& fence = Fence(
            [&](ChainLinkFence& f) {
                f.Length = 12.0f;
                f.NumberOfPoles = c.poles;
                f.ExtraPoleHeight = 1.0f;
            },
            Vector3(x += 20.0f, 0, 0));
        const auto poles = Poles(fence);
        ASSERT_EQ(poles.size(), c.at.size());
        for (std::size_t i = 0; i < poles.size(); ++i) {
            EXPECT_NEAR(poles[i]->Position().z, c.at[i], 1e-3f);
            // The panel's default height of 5 plus the extra metre; the extra length goes on at
            // the top.
            EXPECT_NEAR(TubeEnd(*poles[i]).y, 6.0f, 1e-3f) << "a metre above the panel";
        }
    }

    // Crosses replace the posts: two diagonals a bay.
    ChainLinkFence& crosses = Fence(
        [](ChainLinkFence& f) {
            f.Length = 9.0f;
            f.CreateCrossPoles = true;
            f.NumberOfPoles = 7;
        },
        Vector3(0, 0, 50));
    const auto diagonals = Poles(crosses);
    // The 9 m are split into three bays of 3 m with two diagonals each. The seven posts asked for
    // have no say in this.
    ASSERT_EQ(diagonals.size(), 6u);
    ExpectNear(diagonals[0]->Position(), Vector3(-0.41f, 0, 50));
    // The first diagonal rises from the bottom at z 50 to the top at z 53. The last one, checked
    // below, ends at the bottom of the far end, so it falls.
    ExpectNear(TubeEnd(*diagonals[0]), Vector3(-0.41f, 5, 53));
    ExpectNear(TubeEnd(*diagonals[5]), Vector3(-0.41f, 0, 59));

    ChainLinkFence& edges = Fence(
        [](ChainLinkFence& f) {
            f.CreateTopPole = f.CreateBottomPole = true;
            f.NumberOfPoles = 0;
        },
        Vector3(0, 0, 100));
    // With no posts the two edge tubes are still built, and the top one comes first.
    ASSERT_EQ(Poles(edges).size(), 2u);
    ExpectNear(TubeEnd(*Poles(edges)[0]), Vector3(-0.41f, 5, 110));

    ChainLinkFence& bare = Fence(
        [](ChainLinkFence& f) {
            f.CreatePoles = false;
            f.CreateTopPole = f.CreateCrossPoles = true;
        },
        Vector3(0, 0, 150));
    // CreatePoles rules the other switches: with it off, neither the top tube nor the crosses
    // appear.
    EXPECT_EQ(bare.transform().ChildCount(), 1) << "the panel alone";
}

TEST_F(FenceTest, ARebuildLeavesOneSetAndFreesTheOldMeshes) {
    ChainLinkFence& fence = Fence();
    // A copy of the list, so the old meshes can still be looked at after the fence has let go of
    // them. The four are the panel and three posts.
    const auto first = fence.CreatedMeshes();
    ASSERT_EQ(first.size(), 4u);
    fence.gameObject().SetActive(false);
    EXPECT_EQ(first[0]->vertexCount(), 0) << "disabling frees the meshes";
    fence.gameObject().SetActive(true);
    // The panel and three posts again; leftovers from the first build would make it eight.
    EXPECT_EQ(fence.transform().ChildCount(), 4);
    EXPECT_EQ(Poles(fence).size(), 3u);
    EXPECT_EQ(fence.CreatedMeshes().size(), 4u);
}
