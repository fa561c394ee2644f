/*
 * Walks the loaded scene once per kind of object and gathers a line of text for each problem
 * instead of stopping at the first. Each finds the components of a type and hands them to a
 * lambda; report puts the kind and the object's name before the finding and appends it to the one
 * list that is returned. The secret checks come last, as they also need the level's count.
 */
#include "level/objects/level_object_check.h"

#include <set>

#include "engine/audio/audio_source.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "level/objects/activators/randomizers.h"
#include "level/objects/hazards/bullet.h"
#include "level/objects/hazards/gun.h"
#include "level/objects/platforms/moving_platform.h"
#include "level/objects/props/free_object.h"
#include "level/objects/props/free_the_objects.h"
#include "level/objects/secrets/secret_collectible.h"

namespace {

std::string Named(const engine::Component& c, const char* kind) {
    return std::string(kind) + " '" + c.gameObject().name() + "'";
}

// T cannot be deduced from the argument, so callers name it and leave F to the lambda.
template <class T, class F>
void Each(F check) {
    for (T* c : engine::FindObjectsOfType<T>(true))
        check(*c);
}

// False for an empty list, so callers that need at least one clip test empty() as well; RepeatFire
// may go without.
bool HasNullClip(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    for (const auto& clip : clips) {
        if (!clip) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> CheckLevelObjects(int secretsInLevel) {
    std::vector<std::string> problems;
    auto report = [&](const engine::Component& c, const char* kind, const std::string& what) {
        problems.push_back(Named(c, kind) + ": " + what);
    };
    Each<MovingPlatform>([&](MovingPlatform& p) {
        if (const std::string error = p.ValidationError(); !error.empty()) report(p, "MovingPlatform", error);
    });
    Each<FreeTheObjects>([&](FreeTheObjects& f) {
        if (!f.objectsToFree) report(f, "FreeTheObjects", "objectsToFree is not set");
    });
    Each<FreeObject>([&](FreeObject& f) {
        if (!f.objectsToFree) report(f, "FreeObject", "objectsToFree is not set");
    });
    Each<Gun>([&](Gun& g) {
        if (g.AudioClips.empty() || HasNullClip(g.AudioClips)) report(g, "Gun", "needs its shot clip");
        if (!g.BarrelTransform) report(g, "Gun", "has no BarrelTransform");
        // An empty path never reaches LoadTemplate and is reported like a path that yields no
        // template.
        const engine::Template* bullet =
            g.BulletPrefab.empty() ? nullptr : engine::LoadTemplate(g.BulletPrefab);
        if (bullet == nullptr) {
            report(g, "Gun", "has no bullet template");
        } else if (bullet->Root().GetComponent<Bullet>() == nullptr) {
            report(g, "Gun", "its bullet template carries no Bullet");
        }
    });
    Each<RepeatFire>([&](RepeatFire& r) {
        if (HasNullClip(r.AudioClips)) report(r, "RepeatFire", "has an empty clip");
    });
    Each<BulletImpactAudio>([&](BulletImpactAudio& b) {
        if (b.impactClips.empty() || HasNullClip(b.impactClips))
            report(b, "BulletImpactAudio", "needs its clips");
        if (!b.audioSource) report(b, "BulletImpactAudio", "has no audio source");
    });
    Each<RandomizeMesh>([&](RandomizeMesh& r) {
        // Starts true for an empty list and stays true after the first null mesh, so one message
        // covers both.
        bool empty = r.PossibleMeshes.empty();
        for (const auto& mesh : r.PossibleMeshes)
            empty = empty || !mesh;
        if (empty) report(r, "RandomizeMesh", "has an empty mesh to pick");
        if (!r.MeshFilter) report(r, "RandomizeMesh", "has no MeshFilter");
    });
    Each<RollingEnvironment>([&](RollingEnvironment& r) {
        if (r.transform().ChildCount() < 2) report(r, "RollingEnvironment", "needs at least two pieces");
    });
    // A count of 0 is still checked: every secret placed is then out of range.
    if (secretsInLevel >= 0) {
        std::set<int> seen;
        int placed = 0;
        Each<SecretCollectible>([&](SecretCollectible& s) {
            ++placed;
            if (s.Index < 0 || s.Index >= secretsInLevel) {
                report(s, "SecretCollectible",
                       "index " + std::to_string(s.Index) + " is outside the level's " +
                           std::to_string(secretsInLevel) + " secrets");
            }
            // Indexes out of range are recorded too, so one secret can earn both messages. With 3
            // secrets and indexes 0, 1, 1 the second 1 is reported here, although the total fits.
            if (!seen.insert(s.Index).second)
                report(s, "SecretCollectible", "index " + std::to_string(s.Index) + " is used twice");
        });
        // Catches missing secrets, which the index tests cannot see: 0 and 1 placed for a count of
        // 3 pass both tests, but 2 is not 3.
        if (placed != secretsInLevel) {
            problems.push_back("the level record counts " + std::to_string(secretsInLevel) +
                               " secrets, the scene places " + std::to_string(placed));
        }
    }
    return problems;
}
