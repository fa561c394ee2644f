/*
 * Turns a command line into one authoring run on a scene. RunLevelTool parses the arguments, opens
 * the scene, seeds the random generator, looks the command up in a table of functions and calls
 * it, then writes the scene if the function returned true. The command functions get a ToolRun,
 * whose Stem and Field helpers are defined here as well. The command table and the table behind
 * CommandOps have the same keys, and parsing relies on that.
 */
#include "construction/authoring/level_tool.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "construction/authoring/tool_commands.h"
#include "engine/base/random.h"
#include "engine/scene/reflection.h"

namespace {

using Command = bool (*)(ToolRun&);

// A new command needs an entry here and one in CommandOps with its default op first.
const std::map<std::string, Command>& Commands() {
    static const std::map<std::string, Command> commands = {
        {"cave", RunCave},   {"city", RunCity}, {"decorations", RunDecorations},
        {"road", RunRoad},   {"rope", RunRope}, {"trail", RunTrail},
        {"train", RunTrain},
    };
    return commands;
}

// Parses the command line; false with a reason.
bool Parse(const std::vector<std::string>& args, ToolArgs& out, std::string& error) {
    if (args.empty()) {
        error = "no command";
        return false;
    }
    // The command is settled before the options because --op is judged against the ops of this
    // command.
    out.command = args[0];
    if (!Commands().count(out.command)) {
        error = "unknown command '" + out.command + "'";
        return false;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options come in pairs, so a name in the last place has no value. A trailing --out is
        // told it needs a value, a trailing stray word is called unexpected.
        if (i + 1 >= args.size()) {
            error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unexpected '" + a + "'";
            return false;
        }
        const std::string& value = args[++i];
        if (a == "--scene") {
            out.scene = value;
        } else if (a == "--content") {
            out.contentDir = value;
        } else if (a == "--mesh-dir") {
            out.meshDir = value;
        } else if (a == "--out") {
            out.out = value;
        } else if (a == "--write-root") {
            out.writeRoot = value;
        } else if (a == "--object") {
            // --object and --op add to their lists when repeated; for the other options the last
            // value wins.
            out.objects.push_back(value);
        } else if (a == "--op") {
            const std::vector<std::string>& ops = CommandOps(out.command);
            if (std::find(ops.begin(), ops.end(), value) == ops.end()) {
                error = "the " + out.command + " command has no op '" + value + "'";
                return false;
            }
            out.ops.push_back(value);
        } else if (a == "--seed") {
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out.seed);
            // Both tests are needed: a number too large sets ec, while 12x parses as 12 and leaves
            // end short of the text's end.
            if (ec != std::errc() || end != value.data() + value.size()) {
                error = "--seed needs a whole number 0 ... 4294967295";
                return false;
            }
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (out.scene.empty()) {
        error = "--scene is missing";
        return false;
    }
    // front() is valid because the known commands have at least one op each. Among the defaults
    // below, writeRoot copies contentDir, so contentDir must be filled in first.
    if (out.ops.empty()) out.ops.push_back(CommandOps(out.command).front());
    if (out.contentDir.empty()) out.contentDir = TB_CONTENT_DIR;
    if (out.out.empty()) out.out = out.scene;
    if (out.writeRoot.empty()) out.writeRoot = out.contentDir;
    return true;
}

}  // namespace

std::string LevelToolUsage() {
    return "usage: level_tool COMMAND --scene FILE [--object PATH]... [--op OP]... [--content DIR]\n"
           "                  [--mesh-dir PATH] [--out FILE] [--write-root DIR] [--seed N]\n"
           "commands and their ops (the first is the default; ops run in the order given):\n"
           "  cave         create, clear, wall, l-wall, custom-wall, hill, dripstone, scatter\n"
           "  trail        lay\n"
           "  rope         build\n"
           "  road         lay\n"
           "  decorations  spawn\n"
           "  city         create, recreate, sizes, destroy\n"
           "  train        balls, ground (the height control points: made and spaced along the plan, or\n"
           "               dropped onto the ground)\n"
           "Without --object every builder of the command's kind in the scene is run. Meshes go to\n"
           "--mesh-dir (default meshes/levels/<scene name>) under --write-root (default the content "
           "folder);\n"
           "the scene is written over itself unless --out names another file.\n";
}

int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    ToolArgs parsed;
    std::string error;
    if (!Parse(args, parsed, error)) {
        err << "level_tool: " << error << "\n" << LevelToolUsage();
        return 2;
    }
    BakedScene::Options options;
    options.contentDir = parsed.contentDir;
    options.scenePath = parsed.scene;
    options.meshDir = parsed.meshDir;
    std::unique_ptr<BakedScene> scene = BakedScene::Open(options, error);
    if (!scene) {
        err << "level_tool: " << error << "\n";
        return 1;
    }
    // Random placements repeat for the same seed.
    engine::Random::InitState(parsed.seed);
    ToolRun run{*scene, parsed, out, {}};
    // at() cannot miss, since Parse has refused unknown commands. A command that fails leaves its
    // reason in run.error, and returning here keeps Write from running.
    if (!Commands().at(parsed.command)(run)) {
        err << "level_tool " << parsed.command << ": " << run.error << " (nothing written)\n";
        return 1;
    }
    if (!scene->Write(parsed.out, parsed.writeRoot, error)) {
        err << "level_tool: " << error << "\n";
        return 1;
    }
    out << "level_tool " << parsed.command << ": wrote " << parsed.out << " and " << scene->MeshFiles().size()
        << " mesh file(s) under " << parsed.writeRoot << "/" << scene->MeshDir() << "\n";
    return 0;
}

// Joins the command and the object's path, then turns slashes into dashes and other characters
// outside ASCII letters, digits and underscore into underscores. For the cave command and the path
// Level/Cave 1 it gives cave_Level-Cave_1. It works byte by byte, so a multi-byte character
// becomes several underscores.
std::string ToolRun::Stem(const engine::SceneObject& object) const {
    std::string stem = args.command + "_" + scene.PathOf(object);
    for (char& c : stem) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain) c = c == '/' ? '-' : '_';
    }
    return stem;
}

// Null means either that the scene has no entry for the component or that the entry lacks the
// field. Otherwise the pointer leads into the entry itself, so it lasts no longer than that entry.
const BakedScene::Json* ToolRun::Field(const engine::Component& component, const char* field) {
    const BakedScene::Json* entry = scene.ComponentEntryOf(component);
    if (entry == nullptr) return nullptr;
    auto it = entry->find(field);
    return it != entry->end() ? &*it : nullptr;
}

// An unknown command gets the shared empty list, on which front() must not be called.
const std::vector<std::string>& CommandOps(const std::string& command) {
    static const std::map<std::string, std::vector<std::string>> ops = {
        {"cave", {"create", "clear", "wall", "l-wall", "custom-wall", "hill", "dripstone", "scatter"}},
        {"trail", {"lay"}},
        {"rope", {"build"}},
        {"road", {"lay"}},
        {"decorations", {"spawn"}},
        {"city", {"create", "recreate", "sizes", "destroy"}},
        {"train", {"balls", "ground"}},
    };
    static const std::vector<std::string> none;
    auto it = ops.find(command);
    return it != ops.end() ? it->second : none;
}
