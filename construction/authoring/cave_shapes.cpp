// The cave's round shapes: hills and dripstones (noisy surfaces of revolution) and the dripstone scatter.
#include <algorithm>
#include <cmath>

#include "construction/authoring/cave_creator.h"
#include "core/helpers/helpers.h"
#include "engine/base/mathf.h"
#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// Builds the round shapes as stacks of rings and scatters small stones over an area. Hill and
// dripstone check their settings and grid first, so a refusal comes before StartMesh touches the
// shared builder; then each row samples the profile Lol, adds noise and hands one ring to messi_,
// and FinishMesh closes the build. The scatter takes spots from TryGetPosition, which records them
// in two parallel lists, and gives each spot a child creator that builds its own wall.
float CaveCreator::GetMaxWidht() const {
    float widest = 0.0f;
    // Samples the profile at 0, 1/19, ... 1, both ends included. A peak narrower than that spacing
    // can be missed, and a profile that is nowhere positive gives 0.
    for (int i = 0; i < 20; ++i)
        widest = std::max(widest, Lol.Evaluate(static_cast<float>(i) / 19.0f));
    return widest * Width;
}

bool CaveCreator::CreateHill(std::string* error) {
    if (!CheckSettings(error)) return false;
    if (Lol.empty()) return Fail(error, "the hill needs a radius profile (Lol) with keys");
    const long long rows = static_cast<long long>(std::ceil(Height * Resolution));
    // The circumference at the widest sampled radius sets the point count for every ring, so
    // narrow rings are denser. With Width 29, Resolution 1 and a widest profile value of 1, 182.2
    // rounds up to 183.
    const long long n = static_cast<long long>(std::ceil(Resolution * 2.0f * Mathf::PI * GetMaxWidht()));
    // Must precede the loops: they divide by rows - 1 and n - 1, so both counts have to be at
    // least two.
    if (!CheckGrid(rows, n, error, "the hill")) return false;
    StartMesh(false);
    const Vector3 p = transform().Position();
    const Vector3 up = transform().Up();
    for (long long i = 0; i < rows; ++i) {
        const float y = static_cast<float>(i) / static_cast<float>(rows - 1);
        const float f = Lol.Evaluate(y);
        std::vector<Vector3> ring;
        ring.reserve(static_cast<std::size_t>(n));
        for (long long j = 0; j < n; ++j) {
            const float e = static_cast<float>(j) / static_cast<float>(n - 1);
            // Maps noise 0..1 to -MaxDelta..MaxDelta in profile units, which Width scales later.
            // With MaxDelta 1.5, noise 0.25 gives -0.75; where the profile is 0.5 the limit below
            // cuts that to -0.45, leaving a radius of 0.05 * Width.
            float delta = MaxDelta * (2.0f * Perlin(e, y) - 1.0f);
            // The noise never pushes a point past 0.9 of the profile, so the surface does not turn inside out.
            if (std::fabs(delta) >= 0.9f * f) delta = 0.9f * f * Mathf::Sign(delta);
            // Turns about the world's up, while ring centres climb the creator's own up: a tilted
            // hill leans but its rings stay level.
            const Vector3 dir = Quaternion::AngleAxis(e * 360.0f, Vector3::up()) * Vector3::forward();
            ring.push_back(p + up * (Height * y) + dir * (Width * (f + delta)));
        }
        std::reverse(ring.begin(), ring.end());
        messi_.AddVertices(ring, true, false, false, true);
    }
    FinishMesh(false);
    return true;
}

bool CaveCreator::CreateDripStone(std::string* error) {
    if (!CheckSettings(error)) return false;
    if (Lol.empty()) return Fail(error, "the dripstone needs a radius profile (Lol) with keys");
    const long long rows = static_cast<long long>(std::ceil(Height * Resolution));
    // Points per ring come from Width itself, not the circumference: Width 29 at Resolution 1
    // gives 29.
    const long long cols = static_cast<long long>(std::ceil(Width * Resolution));
    if (!CheckGrid(rows, cols, error, "the dripstone")) return false;
    StartMesh(false);
    const Vector3 p = transform().Position();
    for (long long i = 0; i < rows; ++i) {
        const float y = static_cast<float>(i) / static_cast<float>(rows - 1);
        const float f = Lol.Evaluate(y);
        std::vector<Vector3> ring;
        ring.reserve(static_cast<std::size_t>(cols));
        for (long long j = 0; j < cols; ++j) {
            const float e = static_cast<float>(j) / static_cast<float>(cols - 1);
            const float delta = MaxDelta * (2.0f * Perlin(e, y) - 1.0f);
            const Vector3 dir = Quaternion::AngleAxis(e * 360.0f, Vector3::up()) * Vector3::forward();
            ring.push_back(p + Vector3::up() * (Height * y) + dir * (Width * (f + delta)));
        }
        std::reverse(ring.begin(), ring.end());
        messi_.AddVertices(ring, true, false, false, true);
    }
    FinishMesh(false);
    return true;
}

bool CaveCreator::TryGetPosition() {
    const engine::Transform& t = transform();
    const Vector3 p = t.Position();
    const Vector3 forward = t.Forward(), right = t.Right();
    // Drawn once and kept for all tries, so a large stone is not swapped for a smaller one when
    // space is short.
    const float r = engine::Random::Range(MinRadius, MaxRadius);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const float u1 = Helpers::RandomFloat01();
        const float u2 = Helpers::RandomFloat01();
        // The creator stands at a corner of the area, not its centre: draws of 0 and 0 give its
        // own position.
        const Vector3 candidate = p + forward * (X * u1) + right * (Y * u2);
        bool free = true;
        for (std::size_t i = 0; i < dripStonePositions_.size(); ++i) {
            // Touching circles count as taken: radii 2 and 1.5 need a distance above 3.5.
            if (Vector3::Distance(candidate, dripStonePositions_[i]) <= r + dripStoneRadii_[i]) {
                free = false;
                break;
            }
        }
        if (!free) continue;
        // Both lists grow together, since index i must name the same stone in each; a failed
        // search leaves them unchanged.
        dripStonePositions_.push_back(candidate);
        dripStoneRadii_.push_back(r);
        return true;
    }
    return false;
}

bool CaveCreator::CreateCave(std::string* error) {
    if (!CheckSettings(error)) return false;
    if (NumberOfDripStones < 0 || NumberOfDripStones > 10000)
        return Fail(error, "NumberOfDripStones must be 0 ... 10000");
    if (MinRadius > MaxRadius || MinLengthFactor > MaxLengthFactor)
        return Fail(error, "the dripstone ranges need their minimum at most their maximum");
    // Each stone is a flat wall its radius wide and its length high at one point per unit: both need two.
    if (MinRadius < 1.0f || MinRadius * MinLengthFactor < 1.0f)
        return Fail(error, "a scattered dripstone needs a radius of at least 1 and a length of at least 1");
    // Spacing is therefore checked only among the stones of this run.
    dripStonePositions_.clear();
    dripStoneRadii_.clear();
    engine::Transform& holder = CreatedStuff();
    for (int attempt = 0; attempt < NumberOfDripStones; ++attempt) {
        // A failed search uses up its attempt, so a crowded area ends with fewer stones and still
        // succeeds.
        if (!TryGetPosition()) continue;
        const float radius = dripStoneRadii_.back();
        engine::SceneObject& stone = engine::CreateObject("DripStone", gameObject().scene());
        stone.transform().SetPosition(dripStonePositions_.back());
        stone.transform().SetParent(&holder, true);
        CaveCreator& creator = stone.AddComponent<CaveCreator>();
        creator.Width = radius;
        // The length scales with the radius: radius 2 and factor 1.5 give 3. Resolution keeps its
        // default of 1, which the minimum checks above count on.
        creator.Height = engine::Random::Range(MinLengthFactor, MaxLengthFactor) * radius;
        creator.Lol = Lol;
        creator.Material = Material;
        creator.AbortChildren();
        std::string why;
        // A failure ends the scatter here, and stones already created remain under the holder.
        if (!creator.CreateCurvedWall(&why)) return Fail(error, "a scattered dripstone: " + why);
    }
    return true;
}
