/*
 * Loads scene files and templates from the test content folder and compares the objects, their
 * probes and the log with what the files ask for. Loads are requested between frames, so the
 * results are there as soon as the call returns; only the instantiate test runs a frame, to see
 * Start and the updates. References are compared by address, which tells a copy's own objects from
 * equal ones elsewhere. A LogCapture has to exist before the load whose lines it should catch.
 */
#include "engine/base/log.h"
#include "tests/engine/scene/scene_fixture.h"

using engine::Quaternion;
using engine::SceneManager;
using engine::SceneObject;
using Lines = std::vector<std::string>;

namespace {

using SceneLoaderTest = SceneFixture;

TEST_F(SceneLoaderTest, BuildsObjectsTemplatesAndReferencesFromAFile) {
    engine::LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("sample"));  // between frames: loaded at once
    // The text after << is evaluated only when the check fails, and then there is a first line to
    // show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    ASSERT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "sample");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);

    SceneObject& goal = Get("Goal");
    EXPECT_TRUE(goal.CompareTag("goal"));
    EXPECT_TRUE(goal.transform().Position() == engine::Vector3(0, 0, 120));
    EXPECT_TRUE(goal.transform().Rotation() == Quaternion::Euler(0, 90, 0));
    Probe& goalProbe = ProbeOf("Goal");
    EXPECT_EQ(goalProbe.counter, 2);
    // FinishCam is inactive, so Get finds it by walking the roots.
    EXPECT_EQ(goalProbe.target.Get(), &Get("FinishCam"));
    EXPECT_EQ(goalProbe.partner.Get(), &ProbeOf("Track/Gate"));
    EXPECT_TRUE(Get("Track/Gate").transform().LocalScale() == engine::Vector3(2, 2, 2));

    // The template placement with its overrides.
    SceneObject& bonus = Get("Goal/Bonus");
    EXPECT_TRUE(bonus.CompareTag("checkpoint"));
    EXPECT_EQ(bonus.layer(), 10);
    EXPECT_EQ(ProbeOf("Goal/Bonus").label, "bonus");
    SceneObject& glow = Get("Goal/Bonus/Glow");
    EXPECT_FALSE(glow.activeSelf());
    EXPECT_EQ(ProbeOf("Goal/Bonus").target.Get(), &glow) << "points into this copy, not the template";
    EXPECT_EQ(ProbeOf("Goal/Bonus").partner.Get(), glow.GetComponent<Probe>());
    EXPECT_EQ(glow.GetComponent<Probe>()->counter, 3);
    // Goal stands at (0, 0, 120), turned 90 degrees about y. Such a turn leaves heights alone, so
    // the levels below it add just 4 in y.
    EXPECT_TRUE(glow.transform().Position() == engine::Vector3(0, 4, 120));

    // Inactive objects and disabled behaviours get no Awake/OnEnable yet.
    SceneObject& cam = Get("FinishCam");
    EXPECT_FALSE(cam.activeSelf());
    EXPECT_EQ(cam.layer(), 5);
    EXPECT_FALSE(cam.GetComponent<Probe>()->enabled());
    // Each object gets Awake and OnEnable together before the next one's turn, parent before
    // child. Glow and FinishCam are missing from the list because they are inactive.
    EXPECT_EQ(Probe::Journal(), (Lines{"Goal.Awake", "Goal.OnEnable", "Bonus.Awake", "Bonus.OnEnable",
                                       "Gate.Awake", "Gate.OnEnable"}));
}

// Enough objects before the names that the searches switch to an index part way.
TEST_F(SceneLoaderTest, AReferenceByNameFindsTheFirstSuchObjectDepthFirst) {
    engine::LogCapture log;
    ASSERT_TRUE(SceneManager::LoadScene("names"));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    SceneObject& twin = Get("First/Twin");
    // Makes sure that Get itself picked the intended Twin, since the pointer checks below are only
    // as good as this one.
    ASSERT_TRUE(twin.CompareTag("goal"));
    EXPECT_EQ(ProbeOf("Holder").target.Get(), &twin);
    EXPECT_EQ(ProbeOf("Holder").partner.Get(), &ProbeOf("Later"));
    EXPECT_EQ(ProbeOf("Later").target.Get(), &twin);
}

TEST_F(SceneLoaderTest, InstantiateRemapsReferencesInsideTheCopy) {
    ASSERT_TRUE(SceneManager::LoadScene("sample"));
    // Drops the callbacks of the load, so that the journal below holds those of the copy alone.
    Probe::Journal().clear();
    SceneObject& goal = Get("Goal");
    SceneObject& copy = engine::Instantiate(goal, engine::Vector3(5, 0, 0), Quaternion::identity());
    EXPECT_EQ(copy.name(), "Goal(Clone)");
    EXPECT_EQ(copy.scene(), goal.scene());
    EXPECT_EQ(copy.transform().ChildCount(), 1);
    Probe& p = *copy.GetComponent<Probe>();
    EXPECT_EQ(p.counter, 2);
    EXPECT_EQ(p.target.Get(), &Get("FinishCam")) << "a reference out of the copied hierarchy stays";
    EXPECT_EQ(p.partner.Get(), &ProbeOf("Track/Gate"));
    // Reached through the copy's own transform, so this cannot be the original Bonus.
    SceneObject& bonusCopy = copy.transform().GetChild(0)->gameObject();
    SceneObject& glowCopy = bonusCopy.transform().GetChild(0)->gameObject();
    EXPECT_NE(&glowCopy, &Get("Goal/Bonus/Glow"));
    EXPECT_EQ(bonusCopy.GetComponent<Probe>()->target.Get(), &glowCopy);
    EXPECT_EQ(bonusCopy.GetComponent<Probe>()->partner.Get(), glowCopy.GetComponent<Probe>());
    EXPECT_FALSE(glowCopy.activeSelf());
    // Only the root of a copy gets the "(Clone)" suffix; Bonus keeps its name. The copied Glow is
    // inactive like its source and stays silent.
    EXPECT_EQ(Probe::Journal(),
              (Lines{"Goal(Clone).Awake", "Goal(Clone).OnEnable", "Bonus.Awake", "Bonus.OnEnable"}));

    // From a template, at a pose under a parent; Start comes before its first Update.
    const engine::Template* pickup = engine::LoadTemplate("templates/pickup.json");
    ASSERT_NE(pickup, nullptr);
    SceneObject& placed = engine::Instantiate(*pickup, engine::Vector3(1, 2, 3), Quaternion::identity(),
                                              &Get("Track").transform());
    EXPECT_EQ(placed.transform().Parent(), &Get("Track").transform());
    EXPECT_TRUE(placed.transform().Position() == engine::Vector3(1, 2, 3));
    EXPECT_EQ(placed.GetComponent<Probe>()->target.Get(), &placed.transform().GetChild(0)->gameObject());
    EXPECT_EQ(pickup->Root().scene(), nullptr) << "the prototype stays outside the scenes";
    EXPECT_FALSE(pickup->Root().IsLive());
    Probe::Journal().clear();
    // One frame of 0.02 s is exactly one fixed step, hence a single FixedUpdate in the list below.
    engine.Frame(0.02f);
    EXPECT_EQ(Probe::For("Pickup(Clone)"), (Lines{"Start", "FixedUpdate", "Update", "LateUpdate"}));
    // The three left out are FinishCam, Goal/Bonus/Glow and the copy of Glow under Goal(Clone).
    EXPECT_EQ(engine::FindObjectsOfType<Probe>().size(), 7u) << "active ones only";
    EXPECT_EQ(engine::FindObjectsOfType<Probe>(true).size(), 10u);
    EXPECT_EQ(engine::FindGameObjectsWithTag("checkpoint").size(), 3u);

    // A component's copy comes back as the matching component of the copied object.
    Probe& gate = ProbeOf("Track/Gate");
    Probe& gateCopy = engine::Instantiate(gate, engine::Vector3(0, 0, 9), Quaternion::identity());
    EXPECT_NE(&gateCopy, &gate);
    EXPECT_EQ(gateCopy.gameObject().name(), "Gate(Clone)");
    // The call gives a position and a rotation but no scale, so the scale has to come from the
    // source object.
    EXPECT_TRUE(gateCopy.transform().LocalScale() == engine::Vector3(2, 2, 2));
}

TEST_F(SceneLoaderTest, BadFilesGiveALineNamingTheFileAndTheObject) {
    struct Case {
        const char* scene;
        bool loads;
        Lines lines;
    };
    // "bad-parts" loads although parts of it are skipped. Its missing template gives two lines,
    // one from the template's own load and one from the scene that places it.
    const Case cases[] = {
        {"missing", false, {"Scene 'missing' (scenes/missing.json) could not be loaded: file not found"}},
        {"not-json", false, {"Scene 'not-json' (scenes/not-json.json) could not be loaded: not valid JSON"}},
        {"no-objects", false, {"could not be loaded: a scene file needs an \"objects\" array"}},
        {"bad-parts",
         true,
         {"scenes/bad-parts.json: object 'Broken': unknown component type 'NoSuchComponent' (skipped)",
          "scenes/bad-parts.json: object 'Broken': component 'Probe': field 'countr': unknown field 'countr'",
          "scenes/bad-parts.json: object 'Broken': component 'Probe': field 'speed': expected a number",
          "scenes/bad-parts.json: object 'Broken': component 'Probe': field 'target': no object 'Nowhere' in "
          "this file",
          "Template 'templates/missing.json': file not found",
          "scenes/bad-parts.json: template 'templates/missing.json' could not be loaded (object skipped)",
          "scenes/bad-parts.json: object 'Fine': unknown tag 'no-such-tag'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::LogCapture log;
        // True means that the request was accepted, as every scene here is in the build list.
        // Whether the file could be read shows only in the lookup by name below.
        EXPECT_TRUE(SceneManager::LoadScene(c.scene, engine::LoadSceneMode::Additive));
        EXPECT_EQ(SceneManager::GetSceneByName(c.scene) != nullptr, c.loads);
        // The count rules out extra errors, while Contains lets a case give just part of a line,
        // as "no-objects" does.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), c.lines.size());
        for (const std::string& line : c.lines)
            EXPECT_TRUE(log.Contains(line)) << line;
    }
    // What could be read was kept.
    EXPECT_EQ(ProbeOf("Broken").counter, 4);
    // An unknown tag is reported and the object keeps the default one.
    EXPECT_TRUE(Get("Fine").CompareTag("Untagged"));

    // These requests are refused before any file is read: an unknown name, a path in place of a
    // name, and an index past the seven build entries. LoadScene answers false, LoadSceneAsync
    // null.
    engine::LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("no-such-scene"));
    EXPECT_FALSE(SceneManager::LoadScene("../scenes/menu"));
    EXPECT_EQ(SceneManager::LoadSceneAsync(99), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains("'no-such-scene' is neither in the build list nor a level scene file"));
}

}  // namespace
