// The rider content check passes the shipped content and finds what would break the rider's code.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "bike/rider/rider_content_check.h"
#include "core/catalogues/item_catalogue.h"
#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "tests/core/temp_folder.h"

namespace {

using nlohmann::json;

// Runs the check on a content folder and returns its findings one to a line, so an empty text
// means that nothing was found.
std::string Problems(const std::string& contentDir) {
    engine::EngineConfig config;
    config.contentDir = contentDir;
    // If the settings cannot be loaded, the engine starts with the defaults.
    if (auto settings = engine::ProjectSettings::LoadFile(contentDir + "/project.json"))
        config.settings = *settings;
    // Declared before the catalogue, so it is still alive while the catalogue is loaded, checked
    // and destroyed.
    engine::Engine engine(config);
    ItemDataAllSO catalogue = ItemDataAllSO::Load();
    std::string text;
    for (const std::string& p : CheckRiderContent(catalogue))
        text += p + "\n";
    return text;
}

TEST(RiderContent, TheShippedRiderPassesTheCheck) {
    EXPECT_EQ(Problems(TB_CONTENT_DIR), "");
}

// Visits every object of a template file.
void EachObject(json& o, const std::function<void(json&)>& visit) {
    // The parent is visited before its children, so an edit made by visit is already in place when
    // they are walked.
    visit(o);
    if (o.contains("children"))
        for (json& c : o["children"])
            EachObject(c, visit);
}

// Renames every occurrence of a name in the names and paths of a template.
void Rename(json& j, const std::string& from, const std::string& to) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // The search goes on behind the inserted text, so a new name that contains the old one
        // cannot loop forever.
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        j = s;
    } else if (j.is_structured()) {
        // Goes through the values of objects and arrays; the keys of objects keep their names.
        for (json& v : j)
            Rename(v, from, to);
    }
}

// Gives the first component of the type, or null. The pointer leads into the document itself, so a
// change through it ends up in the written file.
json* Component(json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

TEST(RiderContent, TheCheckFindsWhatWouldBreakTheRider) {
    // One defect, the template it goes into, and a piece of the message it must cause.
    struct Case {
        const char* file;
        std::function<void(json&)> breakIt;
        const char* problem;
    };
    const Case cases[] = {
        {"templates/rider/rider.json",
         [](json& root) {
             EachObject(root, [](json& o) {
                 if (o.value("name", "") != "Head") return;
                 auto& cs = o["components"];
                 for (auto it = cs.begin(); it != cs.end();)
                     it = (*it)["type"] == "Rigidbody" ? cs.erase(it) : it + 1;
             });
         },
         "10 body parts"},
        {"templates/bikes/motocross.json",
         [](json& root) { (*Component(root, "DriverAnimations"))["HipRotationConstraints"].erase(1); },
         "two hip aim constraints"},
        {"templates/rider/menu_rider.json",
         [](json& root) {
             (*Component(root, "CharacterAnimationController"))["GreetingClips"] = json::array();
         },
         "GreetingClips needs at least 1"},
        {"templates/rider/menu_rider.json",
         [](json& root) { (*Component(root, "CharacterAnimationController"))["IdleClips"].erase(1); },
         "IdleClips (male, female) needs at least 2"},
        {"templates/rider/menu_rider.json",
         [](json& root) { Rename(root, "L.Shin", "L.Calf"); },  // the bone and every path through it
         "ShinLeft is not on the bone \"L.Shin\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        TempFolder folder;
        // Each case breaks a copy of its own, so defects do not add up and the shipped content
        // stays as it is.
        std::filesystem::copy(TB_CONTENT_DIR, folder.Path(), std::filesystem::copy_options::recursive);
        const std::string path = folder.Path() + "/" + c.file;
        json doc = json::parse(*engine::ReadFileToString(path));
        c.breakIt(doc);
        ASSERT_TRUE(engine::WriteFileAtomic(path, doc.dump(1)));
        engine::LogCapture quiet;  // broken references are logged while loading
        const std::string problems = Problems(folder.Path());
        // A part of the text is enough, as one defect may cause other findings too. On failure the
        // whole list is printed.
        EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    }
}

}  // namespace
