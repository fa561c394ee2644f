// Construction scaffolding (poles, rails, random diagonals, corner clamps) and straight steel stands
// (lattice girders of four corner beams tied by X braces, with blocks at the joints).
#include <cmath>
#include <vector>

#include "construction/brace_steps.h"
#include "construction/support_stand_creator.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/base/random.h"
#include "engine/scene/transform.h"

using engine::Vector3;

// Lays two parallel walls of poles along forward, half a width to either side, and fills the bays
// between neighbouring poles with rails and random diagonals. The component sits at the top of the
// scaffold and the feet lie Height below it. False means that nothing was built.
bool SupportStandCreator::CreateConstructionScaffolding() {
    const ConstructionScaffoldingParameters& c = ConstructionScaffolding;
    const float height = c.Height, length = c.Length;
    const float dv = c.ScaffoldingVerticalDivision, dh = c.ScaffoldingHorizontalDivision;
    const float p = c.ScaffoldingDiagonalPercentage01;
    // Written as negated comparisons so that a NaN is refused too. The lower limit keeps the
    // divisions below away from zero and the number of cells within bounds.
    if (!(dv >= 0.1f) || !(dh >= 0.1f) || !(p >= 0.0f && p <= 1.0f)) {
        engine::Log::Error("Telineen jaot tai vinotukien osuus pielessä ({}): ei rakenneta mitään!", name());
        return false;
    }
    const Vector3 pos = transform().Position(), r = transform().Right(), u = transform().Up();
    const Vector3 f = transform().Forward();
    const Vector3 worldUp = Vector3::up(), worldRight = Vector3::right();
    const float w = Params.Width;
    const float pb = c.ScalloldingBasePoleWidth, ps = c.ScaffoldingSupportPoleWidth,
                cb = c.ScaffoldingCornerBrickWidth;
    const bool trim = c.ScaffoldingTrimAboveStructure, bricks = c.ScaffoldingDrawCornerBricks;
    // Rounded up to whole bays, so the scaffold can run past Length: a length of 5 with bays of 2
    // gives 3 bays, and poles at 0, 2, 4 and 6.
    const int m = static_cast<int>(std::ceil(length / dh));
    const int v = static_cast<int>(std::ceil(height / dv));
    const Vector3 ground = pos - u * height;
    auto footRight = [&](int i) { return ground + r * (w / 2.0f) + f * (dh * static_cast<float>(i)); };
    auto footLeft = [&](int i) { return ground - r * (w / 2.0f) + f * (dh * static_cast<float>(i)); };
    auto level = [&](int j) { return worldUp * (dv * static_cast<float>(j)); };
    auto brick = [&](Vector3 centre, Vector3 up, Vector3 along) {
        // Starts and ends half a width from the centre, which makes the clamp a cube around the
        // joint.
        SpawnCube(centre + along * (cb / 2.0f), centre - along * (cb / 2.0f), up, cb, cb, true, 1.0f, false);
    };
    // Nothing above the scaffold is measured, so every column counts as ending at height 0.
    const std::vector<float> columnHeights(static_cast<std::size_t>(m > 0 ? m + 1 : 1), 0.0f);

    // Runs up to and including m, because m bays need one more pair of poles to close the far end.
    for (int i = 0; i <= m; ++i) {
        for (const Vector3 foot : {footRight(i), footLeft(i)}) {
            SpawnCube(foot, foot + u * height, r, pb, pb, true, 1.0f, false);
            if (bricks && trim) brick(foot + u * height, r, worldUp);
        }
    }
    // Untrimmed scaffolds get rails in one piece over the whole length, from the feet upwards.
    // With trimming, only the rails of the bays that pass the test below are drawn.
    if (!trim) {
        for (int j = 0; j < v; ++j) {
            SpawnCube(footRight(0) + level(j), footRight(0) + level(j) + f * (dh * m), r, ps, ps, true, 1.0f,
                      false);
            SpawnCube(footLeft(0) + level(j), footLeft(0) + level(j) + f * (dh * m), worldRight, ps, ps, true,
                      1.0f, false);
        }
    }
    for (int i = 0; i < m; ++i) {
        // Starts at 1 because a cell reaches from level j - 1 up to level j.
        for (int j = 1; j < v; ++j) {
            const float cellHeight = ground.y + dv * static_cast<float>(j);
            // With every column ending at 0, trimming keeps the cells whose upper level lies below
            // world height 0. With the ground at -5 and a division of 2, levels -3 and -1 are kept
            // and level 1 is skipped. Both poles of the bay have to pass.
            if (trim && !(columnHeights[static_cast<std::size_t>(i)] > cellHeight &&
                          columnHeights[static_cast<std::size_t>(i + 1)] > cellHeight)) {
                continue;
            }
            // All four numbers are drawn before any is tested, so each cell that is built uses up
            // the same amount of the random sequence whatever the share is. Each diagonal is
            // decided separately: a side can get a full X, a single brace or none.
            const float r1 = engine::Random::Value(), r2 = engine::Random::Value();
            const float r3 = engine::Random::Value(), r4 = engine::Random::Value();
            if (r1 <= p)
                SpawnCube(footRight(i) + level(j - 1), footRight(i + 1) + level(j), r, ps, ps, false, 1.0f,
                          false);
            if (r2 <= p)
                SpawnCube(footLeft(i) + level(j - 1), footLeft(i + 1) + level(j), worldRight, ps, ps, false,
                          1.0f, false);
            if (r3 <= p)
                SpawnCube(footRight(i) + level(j), footRight(i + 1) + level(j - 1), r, ps, ps, false, 1.0f,
                          false);
            if (r4 <= p)
                SpawnCube(footLeft(i) + level(j), footLeft(i + 1) + level(j - 1), worldRight, ps, ps, false,
                          1.0f, false);
            // The level rails don't depend on the diagonal share, so even a share of 0 leaves the
            // bay framed.
            SpawnCube(footRight(i) + level(j), footRight(i + 1) + level(j), r, ps, ps, false, 1.0f, false);
            SpawnCube(footLeft(i) + level(j), footLeft(i + 1) + level(j), worldRight, ps, ps, false, 1.0f,
                      false);
            if (bricks) {
                brick(footRight(i + 1) + level(j), worldRight, u);
                brick(footLeft(i) + level(j), r, u);
                brick(footRight(i) + level(j), worldRight, u);
                brick(footLeft(i + 1) + level(j), r, u);
            }
        }
    }
    return true;
}

// Builds each stand from lattice girders. SpawnSingleStraightSteelBeam takes one corner of the
// girder and two vectors to the neighbouring corners, so most of the work here is choosing the
// corner that puts each girder in its place.
void SupportStandCreator::SpawnStraightSteelStructure() {
    const StraightSteelStructureParameters& st = StraightSteelStructure;
    const Vector3 r = transform().Right(), u = transform().Up(), f = transform().Forward();
    const float w = Params.Width, length = Params.Length, b = Params.BeamWidth, g = st.Width,
                block = st.BlockWidth;
    const bool collide = Params.AddCollider;
    const int n = StandCount();
    for (int k = 0; k < n; ++k) {
        const Vector3 s = StandTop(k);
        if (Params.CreateSingle) {
            // Half a girder to the right and half to the back, while the vectors passed on lead a
            // full girder to the left and to the front. With a girder of 0.4 the leg covers -0.2
            // to 0.2 both ways and stays centred under the stand.
            const Vector3 legTop = s + r * (g / 2.0f) - u * (g / 2.0f) - f * (g / 2.0f);
            SpawnSingleStraightSteelBeam(legTop, legTop - u * length, -r * g, f * g, u, b);
            // The cube's centre lies half a girder below the stand's top, level with the middle of
            // the linking girder, whose upper side is flush with the top.
            SpawnCube(s - u * (block / 2.0f + g / 2.0f), s + u * (block / 2.0f - g / 2.0f), r, block, block,
                      true, 1.0f, collide);
            if (k >= 1) {
                SpawnSingleStraightSteelBeam(s + r * (g / 2.0f) - u * g,
                                             StandTop(k - 1) + r * (g / 2.0f) - u * g, -r * g, u * g, f, b,
                                             collide);
            }
            continue;
        }
        const Vector3 half = r * (w / 2.0f);
        SpawnSingleStraightSteelBeam(s - half - u * (g / 2.0f) - f * (g / 2.0f),
                                     s + half - u * (g / 2.0f) - f * (g / 2.0f), u * g, f * g, -r, b,
                                     collide);
        // Both legs start at the end of the crossbeam and grow outwards. With a width of 4 and a
        // girder of 0.4 they fill 2.0 to 2.4 on each side, which is why the blocks below are
        // centred at 2.2.
        const Vector3 leftTop = s - half - f * (g / 2.0f), rightTop = s + half - f * (g / 2.0f);
        SpawnSingleStraightSteelBeam(leftTop, leftTop - u * length, -r * g, f * g, u, b);
        SpawnSingleStraightSteelBeam(rightTop, rightTop - u * length, r * g, f * g, u, b);
        for (const float sideSign : {-1.0f, 1.0f}) {
            const Vector3 centre = s + r * (sideSign * (w / 2.0f + g / 2.0f));
            SpawnCube(centre - u * (block / 2.0f), centre + u * (block / 2.0f), r, block, block, true, 1.0f,
                      false);
        }
        if (k >= 1) {
            const Vector3 previous = StandTop(k - 1);
            SpawnSingleStraightSteelBeam(s - half - u * (g / 2.0f), previous - half - u * (g / 2.0f), -r * g,
                                         u * g, f, b);
            SpawnSingleStraightSteelBeam(s + half - u * (g / 2.0f), previous + half - u * (g / 2.0f), r * g,
                                         u * g, f, b);
        }
    }
}

// Places four corner beams at start, shifted by nothing, l, z and both, then ties the four faces
// with braces. The up vector must be a unit vector along the girder, because it also carries the
// ends of the braces up and down; z and l should be as long as the record's Width, or the brace
// angle no longer holds.
void SupportStandCreator::SpawnSingleStraightSteelBeam(Vector3 start, Vector3 end, Vector3 z, Vector3 l,
                                                       Vector3 up, float width, bool addCollider) {
    const StraightSteelStructureParameters& st = StraightSteelStructure;
    for (const Vector3 e : {Vector3::zero(), l, z, z + l})
        SpawnCube(start + e, end + e, up, width, width, false, 1.0f, addCollider);
    const float len = (end - start).Magnitude();
    // A girder with no length gets a zero direction instead of a division by zero.
    const Vector3 d = len > 0.00001f ? (end - start) / len : Vector3::zero();
    // Half the rise of a brace over one face. At 45 degrees and a width of 0.4 this is 0.2, so a
    // brace climbs from 0.2 below the joint to 0.2 above it while it crosses 0.4.
    const Vector3 h = up * (std::tan(st.HorizontalBeamAngle * engine::Mathf::Deg2Rad) * st.Width / 2.0f);
    std::string problem;
    // An unusable spacing gives no steps and a reason to report; the corner beams placed above
    // stay.
    const int steps = SpacedSteps(len, st.DistanceBetweenHorizontalBeams, problem);
    if (!problem.empty()) ReportOnce(problem + "; the girders are left without braces");
    const float t = st.HorizontalBeamWidht;
    auto brace = [&](Vector3 from, Vector3 to) { SpawnCube(from, to, up, t, t, false, 1.0f, addCollider); };
    for (int i = 1; i <= steps; ++i) {
        const Vector3 q = start + d * (st.DistanceBetweenHorizontalBeams * static_cast<float>(i));
        // The first four braces make an X on each of the two faces that span z, one at the start
        // corner and one shifted by l.
        brace(q - h, q + z + h);
        brace(q + h, q + z - h);
        brace(q - h + l, q + z + h + l);
        brace(q + h + l, q + z - h + l);
        // The other two faces span l, again one at the start corner and one shifted by z, so each
        // step closes a full ring of four crosses.
        brace(q - h, q + l + h);
        brace(q + h, q + l - h);
        brace(q - h + z, q + z + l + h);
        brace(q + h + z, q + z + l - h);
    }
}
