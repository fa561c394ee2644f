/*
 * Turns the command line into a LaunchOptions, stopping at the first argument it cannot accept.
 * The main loop matches one option at a time and fetches its value, either attached with = or from
 * the next argument. Numbers go through one strict integer parser, and the window size and
 * showcase texts have parsers of their own built on it. A failure returns nothing and leaves the
 * reason in error.
 */
#include "game/launch_options.h"

#include <charconv>
#include <string_view>

namespace {

// The whole text must be one decimal integer: "", "12x", "+5" and values too large for int fail. A
// minus sign is accepted, so callers check the range. After a failure out may have changed, as
// "12x" stores 12 first.
bool ParseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "256x256" -> 256, 256; at least 16 and at most 8192 pixels a side.
bool ParseWindowSize(std::string_view text, int& width, int& height) {
    // Splits at the first x. "256x" leaves an empty height and "1x2x3" leaves "2x3", and ParseInt
    // refuses both.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return false;
    // Written only once both sides have passed, so a bad size leaves the caller's values alone.
    width = w;
    height = h;
    return true;
}

// The slot names are also spelled out in the error text below, so a change here has to be made
// there too.
constexpr std::string_view kItemSlots[] = {"head", "torso", "back", "legs", "hands", "feet"};

}  // namespace

std::optional<ShowcaseSubject> ParseShowcaseSubject(std::string_view text, std::string& error) {
    ShowcaseSubject subject;
    std::string_view id;
    // rfind with position 0 is a starts-with test. Kind stays at its default, Bike, in this
    // branch.
    if (text.rfind("bike:", 0) == 0) {
        id = text.substr(5);
    } else if (text.rfind("item:", 0) == 0) {
        subject.kind = ShowcaseSubject::Kind::Item;
        const std::string_view rest = text.substr(5);
        const std::size_t slash = rest.find('/');
        // Without a slash this takes all of rest, so "item:head" yields a known slot; the check
        // below therefore tests for the slash as well.
        const std::string_view slot = rest.substr(0, slash);
        bool known = false;
        for (std::string_view s : kItemSlots)
            known = known || s == slot;
        if (slash == std::string_view::npos || !known) {
            error = "--showcase item:SLOT/ID needs a slot of head, torso, back, legs, hands, feet";
            return std::nullopt;
        }
        subject.slot = std::string(slot);
        id = rest.substr(slash + 1);
    } else {
        error = "--showcase needs bike:ID or item:SLOT/ID";
        return std::nullopt;
    }
    if (!ParseInt(id, subject.id) || subject.id < 0) {
        error = "--showcase needs an id, 0 or more, after the colon or slash";
        return std::nullopt;
    }
    return subject;
}

const char* LaunchUsage() {
    return "usage: trackbike [--headless] [--frames N] [--data-dir DIR] [--level N] [--input FILE]\n"
           "                 [--scene PATH [--spawn NAME]] [--screenshot FILE] [--dev] [--help]\n"
           "                 [--showcase bike:ID|item:SLOT/ID] [--window-size WxH]\n";
}

std::optional<LaunchOptions> ParseLaunchOptions(int argc, const char* const* argv, std::string& error) {
    LaunchOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool hasValue = false;
        // "--frames=10" becomes arg "--frames" and value "10". Only the first = splits, so a path
        // may contain others.
        if (const std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Gets the value of the current option. Taking the next argument advances i, so the loop
        // does not read it again as an option; it is taken whatever it looks like, so "--level
        // --dev" fails as a bad level index.
        auto take = [&](std::string_view& out) {
            if (hasValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        // A switch with a value attached, such as "--dev=1", matches none of these branches and
        // ends as an unknown option.
        if (arg == "--headless" && !hasValue) {
            o.headless = true;
        } else if (arg == "--dev" && !hasValue) {
            o.dev = true;
        } else if (arg == "--help" && !hasValue) {
            o.help = true;
        } else if (arg == "--frames") {
            if (!take(v)) return std::nullopt;
            // The default of -1, which means no limit, cannot be given explicitly.
            if (!ParseInt(v, o.frames) || o.frames < 0) {
                error = "--frames needs a whole number of frames, 0 or more";
                return std::nullopt;
            }
        } else if (arg == "--level") {
            int level = 0;
            if (!take(v)) return std::nullopt;
            if (!ParseInt(v, level) || level < 0) {
                error = "--level needs a level index, 0 or more";
                return std::nullopt;
            }
            o.level = level;
        } else if (arg == "--window-size") {
            if (!take(v)) return std::nullopt;
            if (!ParseWindowSize(v, o.windowWidth, o.windowHeight)) {
                error = "--window-size needs WIDTHxHEIGHT in pixels, 16 to 8192 each";
                return std::nullopt;
            }
        } else if (arg == "--showcase") {
            if (!take(v)) return std::nullopt;
            // Parsed only to reject bad text early, with error already filled in; the text itself
            // is what is kept.
            if (!ParseShowcaseSubject(v, error)) return std::nullopt;
            o.showcase = std::string(v);
        } else if (arg == "--data-dir" || arg == "--input" || arg == "--screenshot" || arg == "--scene" ||
                   arg == "--spawn") {
            if (!take(v)) return std::nullopt;
            if (v.empty()) {
                error = std::string(arg) + " needs a path";
                return std::nullopt;
            }
            // The screenshot file is the final fallback, so an option added to the condition above
            // needs its own line here or it would overwrite that path.
            std::string& target = arg == "--data-dir" ? o.dataDir
                                  : arg == "--input"  ? o.inputFile
                                  : arg == "--scene"  ? o.scene
                                  : arg == "--spawn"  ? o.spawn
                                                      : o.screenshotFile;
            target = std::string(v);
        } else {
            // Uses argv[i] because arg has lost everything from the = onwards.
            error = "unknown option " + std::string(argv[i]);
            return std::nullopt;
        }
    }
    return o;
}
