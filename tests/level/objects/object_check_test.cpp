// The content check of level objects names each broken object, and the broken objects run without harm.
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/transform.h"
#include "level/objects/activators/randomizers.h"
#include "level/objects/hazards/bullet.h"
#include "level/objects/hazards/gun.h"
#include "level/objects/level_object_check.h"
#include "level/objects/platforms/moving_platform.h"
#include "level/objects/props/free_object.h"
#include "level/objects/props/free_the_objects.h"
#include "level/objects/secrets/secret_collectible.h"
#include "tests/level/objects/object_fixture.h"

// Each broken object below misses one thing and is otherwise left alone, so every expected line
// points back to one object by its name.
TEST_F(ObjectFixture, TheObjectCheckNamesBrokenObjectsAndTheyRunWithoutHarm) {
    engine::LogCapture log;
    engine::SceneObject& deck = Box("Deck", {0, 0, 40}, {2, 0.5f, 2});
    // Only StartTransform is set. TimePeriod keeps its default, which the check has to report as
    // not above 0.
    MovingPlatform& still = Object("Still").AddComponent<MovingPlatform>();
    still.StartTransform.Reset(&deck.transform());
    Object("NoList").AddComponent<FreeTheObjects>();
    Object("NoPieces").AddComponent<FreeObject>().useCollisionBreak = true;
    // The object is inactive while the Gun is added, so BulletPrefab already names the missing
    // template when the object is switched on.
    engine::SceneObject& gunObject = Object("Mute");
    gunObject.SetActive(false);
    gunObject.AddComponent<Gun>().BulletPrefab = "templates/objects/no_such_bullet.json";
    gunObject.SetActive(true);
    Object("Silent").AddComponent<BulletImpactAudio>();
    Object("Shapeless").AddComponent<RandomizeMesh>();
    engine::SceneObject& row = Object("Row");
    Object("Only", {}, &row);
    row.AddComponent<RollingEnvironment>();
    // The three indices yield three messages against a count of 2: the second 0 is a duplicate, 5
    // lies outside 0 to 1, and three pickups are placed where two are counted.
    for (int index : {0, 0, 5})
        Trigger("Secret", {0, 1, 60}, {1, 1, 1}).AddComponent<SecretCollectible>().Index = index;
    SpawnBike();
    StartRun();
    Gas(true);
    Frames(60);

    std::string problems;
    for (const std::string& p : CheckLevelObjects(2))
        problems += p + "\n";
    const char* expected[] = {
        "MovingPlatform 'Still': TimePeriod is not above 0",
        "FreeTheObjects 'NoList': objectsToFree is not set",
        "FreeObject 'NoPieces': objectsToFree is not set",
        "Gun 'Mute': needs its shot clip",
        "Gun 'Mute': has no BarrelTransform",
        "Gun 'Mute': has no bullet template",
        "BulletImpactAudio 'Silent': needs its clips",
        "RandomizeMesh 'Shapeless': has an empty mesh to pick",
        "RollingEnvironment 'Row': needs at least two pieces",
        "SecretCollectible 'Secret': index 0 is used twice",
        "SecretCollectible 'Secret': index 5 is outside the level's 2 secrets",
        "the level record counts 2 secrets, the scene places 3",
    };
    // Lines are searched for as substrings of the joined text, so their order does not matter and
    // further problems do not fail the test.
    for (const char* line : expected)
        EXPECT_NE(problems.find(line), std::string::npos) << line << "\nin:\n" << problems;
    // The capture was opened before the first object was made, so a refusal logged at any point
    // since then is found.
    EXPECT_TRUE(log.Contains("refused: TimePeriod is not above 0"));
}
