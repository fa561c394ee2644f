/*
 * Runs CheckCatalogues on the shipped JSON, then on copies with one deliberate fault each, to show
 * that it accepts good content and reports bad. The content root in Resources is shared by the
 * whole process, so the second test points it at a temporary copy for the check alone and then
 * sets it back.
 */
#include "core/catalogues/bike_data.h"
#include "core/catalogues/content_check.h"
#include "core/catalogues/item_catalogue.h"
#include "core/catalogues/level_data.h"
#include "core/helpers/resources.h"
#include "engine/app/atomic_file.h"
#include "tests/core/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

TEST(Content, ShippedCataloguesHoldTheirInvariants) {
    const std::vector<std::string> problems = CheckCatalogues();
    EXPECT_TRUE(problems.empty()) << Joined(problems);
    const auto levels = LevelDataBaker::GetLevelDataFromJson();
    EXPECT_FALSE(levels.empty());
    EXPECT_EQ(ItemDataAllSO::Load().AllHeadItems.size() >= 5, true);
}

// The check itself must catch broken content: a copy of the shipped content with one fault at a time.
TEST(Content, CheckFindsBrokenContent) {
    struct Case {
        const char* file;
        const char* find;
        const char* replace;
        const char* problem;
    };
    // Only the first occurrence of the find text is replaced. Turning the Index 2 into 1, for
    // instance, makes it clash with the level that already has 1.
    const Case cases[] = {
        {"Levels.json", "\"Index\": 2,", "\"Index\": 1,", "is used twice"},
        {"Levels.json", "\"Index\": 2,", "\"Index\": 1000002,", "outside 0..999999"},
        {"Levels.json", "\"LevelCode\": \"3B\"", "\"LevelCode\": \"B\"", "has no digit"},
        {"Levels.json", "\"OrderNumber\": 5,", "\"OrderNumber\": 6,", "was due"},
        {"LevelRewards.json", "\"RewardID\": 1,", "\"RewardID\": 7,", "has RewardID 7"},
        {"LevelRewards.json", "\"idOfReward\": 2,", "\"idOfReward\": 99,", "names no item"},
        {"Items.json", "\"ItemId\": 3,", "\"ItemId\": 4,", "has id 4"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the faults from piling up.
        TempFolder folder;
        std::filesystem::copy(std::string(TB_CONTENT_DIR) + "/Json", folder.Path() + "/Json");
        const std::string path = folder.Path() + "/Json/" + c.file;
        std::string text = *engine::ReadFileToString(path);
        const auto at = text.find(c.find);
        // If the shipped content no longer holds the text, the case stops here instead of checking
        // an undamaged copy. Both assertions come before SetRoot, so an early return leaves the
        // root as it was.
        ASSERT_NE(at, std::string::npos) << c.find;
        text.replace(at, std::string(c.find).size(), c.replace);
        ASSERT_TRUE(engine::WriteFileAtomic(path, text));
        Resources::SetRoot(folder.Path());
        const std::string problems = Joined(CheckCatalogues());
        Resources::SetRoot(TB_CONTENT_DIR);
        // A substring match is enough, because one fault may lead to several reported problems.
        EXPECT_NE(problems.find(c.problem), std::string::npos) << c.file << " " << c.replace << ":\n"
                                                               << problems;
    }
}

}  // namespace
