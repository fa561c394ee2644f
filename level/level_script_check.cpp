/*
 * Checks the level content in two depths. CheckLevelFiles only compares names: the level list
 * against the scene files, then the list against the scripts. LevelScriptProblem actually plays
 * one level from its script and turns a failed run into a text. Both report problems as strings
 * and share ScriptPath, so the file they look for and the name they print agree.
 */
#include "level/level_script_check.h"

#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "core/catalogues/level_data.h"
#include "engine/base/regular_file.h"
#include "level/level_script_run.h"

namespace {

// 16 MiB, the size limit passed for both the level list and a script.
constexpr std::size_t kMaxContentFileBytes = 16 << 20;

std::string ScriptPath(int levelIndex) {
    return "input/level-" + std::to_string(levelIndex) + ".txt";
}

// The number a level scene's file name stands for ("12.json" is level 12); nothing for other names.
std::optional<int> SceneFileIndex(const std::filesystem::path& file) {
    if (file.extension() != ".json") return std::nullopt;
    const std::string stem = file.stem().string();
    // Nine digits at most keep the value within 999,999,999, which fits an int, so stoi below
    // cannot throw. Leading zeros pass: "012" is level 12.
    if (stem.empty() || stem.size() > 9 || stem.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoi(stem);
}

}  // namespace

std::vector<int> ShippedLevelIndexes(const std::string& contentDir) {
    const std::optional<std::string> text =
        engine::ReadRegularFile(std::filesystem::path(contentDir) / "Json/Levels.json", kMaxContentFileBytes);
    std::vector<LevelData> levels;
    std::string error;
    std::vector<int> out;
    // A missing file and one that does not parse both end as an empty list; the parse error is
    // dropped.
    if (!text || !ReadJson(*text, levels, error)) return out;
    for (const LevelData& level : levels)
        out.push_back(level.Index);
    return out;
}

std::vector<std::string> CheckLevelFiles(const std::string& contentDir) {
    std::vector<std::string> problems;
    const std::vector<int> indexes = ShippedLevelIndexes(contentDir);
    // Without a list every scene would be reported as unlisted, so this one problem stands for
    // all.
    if (indexes.empty()) return {"Json/Levels.json: no levels"};
    // The set drops repeated indexes, so a level listed twice is checked once, and gives the
    // ascending order of the script problems.
    const std::set<int> listed(indexes.begin(), indexes.end());

    const std::filesystem::path scenes = std::filesystem::path(contentDir) / "scenes/levels";
    std::set<std::string> files;  // sorted, so the problems come in the same order on every run
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(scenes, ec))
        files.insert(entry.path().filename().string());
    for (const std::string& file : files) {
        const std::optional<int> index = SceneFileIndex(file);
        if (!index) {
            problems.push_back("scenes/levels/" + file + ": not a level scene (N.json, N a level index)");
        } else if (listed.count(*index) == 0) {
            problems.push_back("level " + std::to_string(*index) + ": scenes/levels/" + file +
                               " is not in Json/Levels.json");
        }
    }
    for (const int index : listed) {
        if (!HasLevelScript(contentDir, index))
            problems.push_back("level " + std::to_string(index) + ": no script " + ScriptPath(index));
    }
    return problems;
}

bool HasLevelScript(const std::string& contentDir, int levelIndex) {
    std::error_code ec;
    // The error code keeps this from throwing; a path that cannot be examined counts as no script.
    return std::filesystem::is_regular_file(std::filesystem::path(contentDir) / ScriptPath(levelIndex), ec);
}

std::string LevelScriptProblem(const std::string& contentDir, int levelIndex) {
    const std::string name = "level " + std::to_string(levelIndex) + ": ";
    std::string error;
    std::optional<std::string> script = engine::ReadRegularFile(
        std::filesystem::path(contentDir) / ScriptPath(levelIndex), kMaxContentFileBytes, &error);
    if (!script) return name + ScriptPath(levelIndex) + " " + error;
    LevelScriptRunOptions options;
    options.contentDir = contentDir;
    options.levelIndex = levelIndex;
    options.inputScript = std::move(*script);
    const LevelScriptRunReport report = RunLevelScript(options);
    if (report.finished) return {};
    return name + ScriptPath(levelIndex) + " no longer finishes it: " + report.ToText();
}
