// The level tool's command line: the shipped levels' bake steps, run again on copies of their scenes, give
// the shipped bytes; bad command lines and settings are refused with a reason, leaving the scene as it was.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "construction/authoring/level_tool.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = TB_CONTENT_DIR;

std::string Read(const fs::path& path) {
    // Binary mode keeps the bytes as they are, since callers compare files exactly. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The steps of tools/level_scenes/baked_levels.txt that work on the scene, as argument lists.
std::vector<std::vector<std::string>> BakeSteps(const std::string& scene) {
    std::ifstream in(kContent / ".." / "tools" / "level_scenes" / "baked_levels.txt");
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        // A step belongs to the scene if its path appears anywhere in the line.
        if (line.empty() || line[0] == '#' || line.find(scene) == std::string::npos) continue;
        // Words are split at white space with no quoting, so an argument in the steps file cannot
        // contain a space.
        std::istringstream words(line);
        std::vector<std::string> args;
        for (std::string w; words >> w;)
            args.push_back(w);
        out.push_back(args);
    }
    return out;
}

std::map<std::string, std::string> FilesUnder(const fs::path& dir) {
    std::map<std::string, std::string> out;
    // A missing folder gives an empty map, so a level without meshes compares equal when neither
    // side has the folder.
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir))
        out[entry.path().filename().string()] = Read(entry.path());
    return out;
}

class LevelToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run at the same time out of each
        // other's folders. Process ids come round again, so leftovers are removed first.
        root = fs::temp_directory_path() /
               ("tb_level_tool_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "levels");
    }
    void TearDown() override { fs::remove_all(root); }

    // A copy of a shipped level scene in the test's folder.
    fs::path Copy(int level) {
        const fs::path to = root / "levels" / (std::to_string(level) + ".json");
        fs::copy_file(kContent / "scenes" / "levels" / (std::to_string(level) + ".json"), to);
        return to;
    }
    int Run(std::vector<std::string> args) {
        // Emptied before each run, so both streams hold only what the latest command said.
        out.str("");
        err.str("");
        return RunLevelTool(args, out, err);
    }

    fs::path root;
    std::ostringstream out, err;
};

}  // namespace

TEST_F(LevelToolTest, ShippedLevelsAreWhatTheirStepsBake) {
    for (int level : {40, 41}) {
        // Written as the steps file spells it, both to find the steps and to swap in the copy's
        // path. The comparison below cuts off the first 8 characters, "content/", because kContent
        // already points there.
        const std::string shipped = "content/scenes/levels/" + std::to_string(level) + ".json";
        const fs::path scene = Copy(level);
        const std::vector<std::vector<std::string>> steps = BakeSteps(shipped);
        ASSERT_FALSE(steps.empty()) << shipped;
        // The second pass bakes the scene the first one left, so a step that added to its earlier
        // output instead of replacing it would show up as a difference.
        for (int pass = 0; pass < 2; ++pass) {
            // Each step is copied, because its path is replaced and options are appended; the
            // second pass needs the list unchanged.
            for (std::vector<std::string> step : steps) {
                for (std::string& a : step)
                    if (a == shipped) a = scene.string();
                step.insert(step.end(), {"--write-root", root.string()});
                ASSERT_EQ(Run(step), 0) << step[0] << ": " << err.str();
            }
            // The same bytes every time, and the shipped ones.
            EXPECT_TRUE(Read(scene) == Read(kContent / shipped.substr(8))) << shipped << " pass " << pass;
            const std::string meshes = "meshes/levels/" + std::to_string(level);
            EXPECT_TRUE(FilesUnder(root / meshes) == FilesUnder(kContent / meshes))
                << meshes << " pass " << pass;
        }
    }
}

// The Balls of a track: the holder of the coaster of level 33 cut to three points.
nlohmann::ordered_json* CoasterBalls(nlohmann::ordered_json& scene) {
    // Returns a pointer into scene, so the caller edits the document in place; it must not be used
    // once scene is gone or its lists have been changed in size.
    for (auto& o : scene["objects"]) {
        if (o["name"] != "Level") continue;
        for (auto& c : o["children"]) {
            if (c["name"] != "Coaster") continue;
            for (auto& h : c["children"])
                if (h["name"] == "Balls") return &h;
        }
    }
    return nullptr;
}

TEST_F(LevelToolTest, TrainBallsAlongThePlanThenOnTheGround) {
    const fs::path scene = Copy(33);
    nlohmann::ordered_json cut = nlohmann::ordered_json::parse(Read(scene));
    nlohmann::ordered_json* holder = CoasterBalls(cut);
    ASSERT_NE(holder, nullptr);
    // A copy and not a reference, since the next line erases all but the first three points from
    // the original.
    const nlohmann::ordered_json shipped = (*holder)["children"];
    (*holder)["children"].erase((*holder)["children"].begin() + 3, (*holder)["children"].end());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the tool reads it.
    std::ofstream(scene) << cut.dump(1) << "\n";

    const std::vector<std::string> balls = {"train", "--scene",      scene.string(), "--op",
                                            "balls", "--write-root", root.string()};
    ASSERT_EQ(Run(balls), 0) << err.str();
    nlohmann::ordered_json made = nlohmann::ordered_json::parse(Read(scene));
    const nlohmann::ordered_json& points = (*CoasterBalls(made))["children"];
    // As many as the generator placed, where it placed them along the arcs; the kept ones keep their heights.
    ASSERT_EQ(points.size(), shipped.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        // A point may come without a position, which counts as the origin. The test with contains
        // is needed because reading a missing key of a const object is undefined.
        const auto& p =
            points[k].contains("position") ? points[k]["position"] : nlohmann::ordered_json{0, 0, 0};
        EXPECT_NEAR(p[0].get<float>(), shipped[k]["position"][0].get<float>(), 0.01f) << k;
        EXPECT_NEAR(p[2].get<float>(), shipped[k]["position"][2].get<float>(), 0.01f) << k;
        // The three kept heights are compared exactly, since they should be carried over and not
        // worked out anew.
        if (k < 3) {
            EXPECT_EQ(p[1], shipped[k]["position"][1]) << k;
        }
    }

    const std::vector<std::string> ground = {"train",  "--scene",      scene.string(), "--op",
                                             "ground", "--write-root", root.string()};
    ASSERT_EQ(Run(ground), 0) << err.str();
    // All 35 are dropped, the three kept points included.
    EXPECT_NE(out.str().find("35 balls, 35 dropped onto the ground"), std::string::npos) << out.str();
    const std::string dropped = Read(scene);
    // Shows that the first drop moved something; otherwise the repeat below would prove nothing.
    EXPECT_NE(dropped, made.dump(1) + "\n");
    ASSERT_EQ(Run(ground), 0) << err.str();
    EXPECT_TRUE(Read(scene) == dropped) << "dropped again, the points stay where they are";
}

TEST_F(LevelToolTest, RefusesBadInputLeavingTheSceneAlone) {
    const fs::path scene = Copy(41);
    const std::string s = scene.string();
    // A rope too short to draw, in a second copy.
    nlohmann::ordered_json broken = nlohmann::ordered_json::parse(Read(scene));
    for (auto& o : broken["objects"]) {
        if (o["name"] != "Level") continue;
        for (auto& c : o["children"]) {
            if (c["name"] != "RopeBridge") continue;
            // Breaks only a setting: the file stays valid and the command line that names it is
            // well formed, so the refusal has to come from the rope itself.
            c["children"][0]["components"][0]["RopeAccuracy"] = 0.01;
        }
    }
    const fs::path bad = root / "levels" / "bad.json";
    std::ofstream(bad) << broken.dump(1) << "\n";
    const std::string b = bad.string();

    // Code 2 is for a command line that cannot be understood, such as an unknown option or a
    // missing value. Code 1 is for a well-formed one that fails on its scene, object or settings.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{}, 2, "no command"},
        {{"dig", "--scene", s}, 2, "unknown command 'dig'"},
        {{"cave", "--scene", s, "--op", "tunnel"}, 2, "no op 'tunnel'"},
        {{"rope"}, 2, "--scene is missing"},
        {{"rope", "--scene"}, 2, "--scene needs a value"},
        {{"rope", "--scene", s, "--seed", "-4"}, 2, "--seed needs a whole number"},
        {{"rope", "--scene", s, "--colour", "red"}, 2, "unknown option '--colour'"},
        {{"rope", "--scene", (root / "none.json").string()}, 1, "cannot read the scene"},
        {{"rope", "--scene", s, "--mesh-dir", "../../elsewhere"}, 1, "inside the content folder"},
        {{"cave", "--scene", s}, 1, "the scene has no CaveCreator"},
        {{"rope", "--scene", s, "--object", "Level/Nothing"}, 1, "the scene has no object Level/Nothing"},
        {{"trail", "--scene", s, "--object", "Level/RopeBridge"}, 1, "has no LevelTrailCreator"},
        {{"rope", "--scene", b}, 1, "line points"},
    };
    // Read once before all the cases, so the comparison at the end covers every one of them.
    const std::string before = Read(scene), badBefore = Read(bad);
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        EXPECT_EQ(Run(c.args), c.code) << line;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << line << "\n" << err.str();
    }
    EXPECT_TRUE(Read(scene) == before);
    EXPECT_TRUE(Read(bad) == badBefore);
    // None of these command lines passes --write-root, so stray meshes are looked for both in the
    // test's folder and in the content folder, under the broken scene's name.
    EXPECT_FALSE(fs::exists(root / "meshes"));
    EXPECT_FALSE(fs::exists(kContent / "meshes" / "levels" / "bad"));
}
