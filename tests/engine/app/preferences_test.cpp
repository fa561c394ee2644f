/*
 * Checks that preferences keep their values and types across a restart and cope with damaged files
 * and failed saves. A restart is played by opening a second store on the same file, which can only
 * know what Save wrote. Stores work in memory until then, so the order of set, Save and reopen
 * matters in each test. The last test runs the same steps through the static Preferences
 * functions.
 */
#include "engine/app/preferences.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "temp_folder.h"

namespace engine {
namespace {

using testing_support::TempFolder;

// The temporary stream closes at the end of the statement, so the text is complete on disk before
// a store opens the file. The folder must already exist, as a failed open goes unreported.
void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

TEST(PreferencesTest, ValuesSurviveARestart) {
    TempFolder dir;
    const auto file = dir / "prefs.json";
    {
        PreferenceStore prefs(file);
        prefs.SetInt("CurrentLevel", 17);
        // The lowest int is written as a subtraction because 2147483648 does not fit an int
        // literal. The two floats below likewise sit at the edges of the float range: the smallest
        // positive value and the largest finite one.
        prefs.SetInt("Negative", -2147483647 - 1);
        prefs.SetFloat("Volume", 0.1f);
        prefs.SetFloat("Tiny", 1e-45f);
        prefs.SetFloat("Big", 3.4028235e38f);
        prefs.SetString("Name", "Jänis \"quoted\"\n");
        prefs.SetString("Empty", "");
        prefs.SetInt("Removed", 1);
        prefs.DeleteKey("Removed");
        ASSERT_TRUE(prefs.Save());
    }
    PreferenceStore reread(file);
    EXPECT_EQ(reread.GetInt("CurrentLevel"), 17);
    EXPECT_EQ(reread.GetInt("Negative"), -2147483647 - 1);
    EXPECT_EQ(reread.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(reread.GetFloat("Tiny"), 1e-45f);
    EXPECT_EQ(reread.GetFloat("Big"), 3.4028235e38f);
    EXPECT_EQ(reread.GetString("Name"), "Jänis \"quoted\"\n");
    EXPECT_TRUE(reread.HasKey("Empty"));
    EXPECT_FALSE(reread.HasKey("Removed"));
    // Floats are written as their short text.
    EXPECT_NE(ReadFileToString(file)->find("0.1\n"), std::string::npos);
}

TEST(PreferencesTest, TypesDefaultsAndDeletion) {
    TempFolder dir;
    PreferenceStore prefs(dir / "prefs.json");
    EXPECT_EQ(prefs.GetInt("missing", 5), 5);
    EXPECT_EQ(prefs.GetString("missing", "x"), "x");
    prefs.SetInt("k", 3);
    // A key holds one type: other getters give their default.
    EXPECT_EQ(prefs.GetFloat("k", 9.5f), 9.5f);
    EXPECT_EQ(prefs.GetString("k", "d"), "d");
    // Setting a key with another type replaces the old entry, so the int 3 is gone and GetInt
    // falls back to its default.
    prefs.SetString("k", "now text");
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(prefs.GetString("k"), "now text");
    prefs.SetFloat("f", 2.0f);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("k"));
    EXPECT_FALSE(prefs.HasKey("f"));
    // Nothing reaches the disk before Save.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json"));
    ASSERT_TRUE(prefs.Save());
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json"));
}

TEST(PreferencesTest, UnreadableFileIsKeptAsideAndDefaultsUsed) {
    TempFolder dir;
    const auto file = dir / "prefs.json";
    // In order: JSON that is cut off, a root that is not an object, a group that is not an object,
    // and bytes that are not JSON.
    const std::string bad[] = {"{\"ints\": {\"a\": 1", "[1, 2, 3]", "{\"ints\": 5}", "\xff\xfe garbage"};
    // Every round uses the same folder and the earlier set-aside files remain, so round n has to
    // end up with the suffix n.
    int n = 0;
    for (const std::string& text : bad) {
        SCOPED_TRACE(text);
        ++n;
        WriteText(file, text);
        LogCapture log;
        PreferenceStore prefs(file);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(log.Count(LogLevel::Error, "prefs.json.bad-" + std::to_string(n)), 1u);
        EXPECT_FALSE(std::filesystem::exists(file));
        // The bad text is kept as it was, under the next free number.
        EXPECT_EQ(ReadFileToString(dir / ("prefs.json.bad-" + std::to_string(n))), text);
        prefs.SetInt("a", n);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(PreferenceStore(file).GetInt("a"), n);
    }
}

TEST(PreferencesTest, WrongTypedEntriesAreSkippedOthersKept) {
    TempFolder dir;
    const auto file = dir / "prefs.json";
    // Five entries do not fit their group: "text", "huge" (beyond the int range), "frac", "g" and
    // "n". The whole number 2 is accepted as a float, and the unknown "other" entry is not
    // counted.
    WriteText(file, R"({"ints": {"ok": 4, "text": "x", "huge": 99999999999, "frac": 1.5},
                        "floats": {"f": 2, "g": "no"}, "strings": {"s": "yes", "n": 3}, "other": true})");
    LogCapture log;
    PreferenceStore prefs(file);
    EXPECT_EQ(prefs.GetInt("ok"), 4);
    EXPECT_EQ(prefs.GetFloat("f"), 2.0f);
    EXPECT_EQ(prefs.GetString("s"), "yes");
    for (const char* key : {"text", "huge", "frac", "g", "n"})
        EXPECT_FALSE(prefs.HasKey(key)) << key;
    EXPECT_EQ(log.Count(LogLevel::Warning, "skipped 5"), 1u);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(PreferencesTest, FailedSaveKeepsValuesAndRetries) {
    TempFolder dir;
    // A plain file stands where the parent folder should be, so the folder cannot be made and Save
    // fails until the file is removed.
    WriteText(dir / "blocker", "a file where a folder should be");
    PreferenceStore prefs(dir / "blocker" / "prefs.json");
    prefs.SetInt("a", 1);
    LogCapture log;
    EXPECT_FALSE(prefs.Save());
    EXPECT_EQ(log.Count(LogLevel::Error, "could not be saved"), 1u);
    EXPECT_EQ(prefs.GetInt("a"), 1);
    std::filesystem::remove(dir / "blocker");
    EXPECT_TRUE(prefs.Save());  // still dirty, so the retry writes
    EXPECT_EQ(PreferenceStore(dir / "blocker" / "prefs.json").GetInt("a"), 1);
}

TEST(PreferencesTest, StaticFacadeUsesTheChosenFile) {
    TempFolder dir;
    Preferences::UseFile(dir / "prefs.json");
    Preferences::SetInt("soundFxIsMuted", 1);
    Preferences::SetFloat("f", 0.5f);
    Preferences::SetString("s", "t");
    ASSERT_TRUE(Preferences::Save());
    // Choosing the same path again loads it afresh, so the values below come from the file that
    // Save has just written.
    Preferences::UseFile(dir / "prefs.json");  // a "restart"
    EXPECT_EQ(Preferences::GetInt("soundFxIsMuted"), 1);
    EXPECT_EQ(Preferences::GetFloat("f"), 0.5f);
    EXPECT_EQ(Preferences::GetString("s"), "t");
    Preferences::DeleteKey("s");
    EXPECT_FALSE(Preferences::HasKey("s"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("f"));
    EXPECT_EQ(Preferences::File(), dir / "prefs.json");
}

}  // namespace
}  // namespace engine
