// The content check's rules of the shipped levels: a level scene that no level of Levels.json names, a level
// without its scripted good run, and a script that no longer finishes its level are each refused; a copy of
// the shipped content is broken for each.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "level/level_script_check.h"
#include "tests/core/temp_folder.h"
#include "tests/game/game_fixture.h"

namespace {

class LevelScripts : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::filesystem::copy(TB_CONTENT_DIR, copy.Path(), std::filesystem::copy_options::recursive);
    }
    std::filesystem::path File(const std::string& name) const {
        return std::filesystem::path(copy.Path()) / name;
    }
    TempFolder copy;
};

std::string Joined(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems)
        text += p + "\n";
    return text;
}

}  // namespace

TEST_F(LevelScripts, TheShippedLevelsAreListedAndScripted) {
    EXPECT_EQ(Joined(CheckLevelFiles(copy.Path())), "");
    EXPECT_EQ(ShippedLevelIndexes(copy.Path()).front(), 1);
}

TEST_F(LevelScripts, AnUnlistedSceneAndAMissingScriptAreRefused) {
    std::filesystem::copy_file(File("scenes/levels/1.json"), File("scenes/levels/99.json"));
    std::filesystem::remove(File("input/level-3.txt"));
    std::ofstream(File("scenes/levels/notes.json")) << "{}";
    const std::string problems = Joined(CheckLevelFiles(copy.Path()));
    EXPECT_NE(problems.find("level 99: scenes/levels/99.json is not in Json/Levels.json"), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("level 3: no script input/level-3.txt"), std::string::npos) << problems;
    EXPECT_NE(problems.find("scenes/levels/notes.json: not a level scene"), std::string::npos) << problems;
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 3) << problems;
}

TEST_F(LevelScripts, AScriptThatStillFinishesItsLevelPasses) {
    EXPECT_EQ(LevelScriptProblem(copy.Path(), 1), "");
}

TEST_F(LevelScripts, AScriptThatNoLongerFinishesItsLevelIsRefused) {
    // The good run of level 1 without its jump: the bike runs into the crate at full gas.
    std::ofstream(File("input/level-1.txt")) << "120 key down W\n";
    const std::string problem = LevelScriptProblem(copy.Path(), 1);
    EXPECT_NE(problem.find("level 1: input/level-1.txt no longer finishes it: not finished (dead after"),
              std::string::npos)
        << problem;
}
