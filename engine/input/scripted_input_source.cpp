// Input script format: one event per line, fields separated by spaces or tabs.
//
// clang-format off
//   <frame> key down <Key>              key names as KeyCodeName gives them ("W", "Space", "UpArrow", "F1"),
//   <frame> key up <Key>                case-insensitive, also "Up", "Down", "Left", "Right", "Enter",
//                                       "Esc", "0".."9"
//   <frame> mouse down <button>         0 left, 1 right, 2 middle
//   <frame> mouse up <button>
//   <frame> mouse move <x> <y>
//   <frame> touch began <id> <x> <y>
//   <frame> touch moved <id> <x> <y>
//   <frame> touch ended <id> <x> <y>
//   <frame> touch canceled <id>
//   # comment                           also after an event; blank lines are skipped
// clang-format on
//
// <frame> counts from 0, the first frame the source is polled; lines need not be in frame order (events
// of one frame apply in file order). Positions are pixels with the origin at the bottom-left.

#include "engine/input/scripted_input_source.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/regular_file.h"
#include "engine/input/input_state.h"

namespace engine {
namespace {

constexpr std::size_t kMaxScriptBytes = 256u * 1024u * 1024u;

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

bool ParseInt(std::string_view s, int& out) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(std::string_view s, float& out) {
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Fills ev from the fields after the frame number; returns an error text or empty.
std::string ParseEvent(const std::vector<std::string_view>& f, ScriptedInputEvent& ev) {
    using Kind = ScriptedInputEvent::Kind;
    if (f.size() < 3) return "expected '<frame> <device> <action> ...'";
    const std::string_view device = f[1];
    const std::string_view action = f[2];
    auto expect = [&](size_t n) { return f.size() == n ? std::string() : "wrong number of fields"; };

    if (device == "key") {
        if (action == "down")
            ev.kind = Kind::KeyDown;
        else if (action == "up")
            ev.kind = Kind::KeyUp;
        else
            return "key action must be down or up";
        if (std::string e = expect(4); !e.empty()) return e;
        const auto key = KeyCodeFromName(f[3]);
        if (!key) return "unknown key '" + std::string(f[3]) + "'";
        ev.key = *key;
        return {};
    }
    if (device == "mouse") {
        if (action == "move") {
            ev.kind = Kind::MouseMove;
            if (std::string e = expect(5); !e.empty()) return e;
            if (!ParseFloat(f[3], ev.position.x) || !ParseFloat(f[4], ev.position.y)) return "bad position";
            return {};
        }
        if (action == "down")
            ev.kind = Kind::MouseDown;
        else if (action == "up")
            ev.kind = Kind::MouseUp;
        else
            return "mouse action must be down, up or move";
        if (std::string e = expect(4); !e.empty()) return e;
        if (!ParseInt(f[3], ev.id) || ev.id < 0 || ev.id >= InputState::kMouseButtonCount)
            return "bad button";
        return {};
    }
    if (device == "touch") {
        size_t fields = 6;
        if (action == "began")
            ev.kind = Kind::TouchBegan;
        else if (action == "moved")
            ev.kind = Kind::TouchMoved;
        else if (action == "ended")
            ev.kind = Kind::TouchEnded;
        else if (action == "canceled") {
            ev.kind = Kind::TouchCanceled;
            fields = 4;
        } else {
            return "touch action must be began, moved, ended or canceled";
        }
        if (std::string e = expect(fields); !e.empty()) return e;
        if (!ParseInt(f[3], ev.id) || ev.id < 0) return "bad finger id";
        if (fields == 6 && (!ParseFloat(f[4], ev.position.x) || !ParseFloat(f[5], ev.position.y)))
            return "bad position";
        return {};
    }
    return "unknown device '" + std::string(device) + "'";
}

}  // namespace

std::optional<InputScript> ParseInputScript(std::string_view text, std::string* error) {
    InputScript script;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> fields = SplitFields(line);
        if (fields.empty()) continue;

        ScriptedInputEvent ev;
        std::string problem;
        if (!ParseInt(fields[0], ev.frame) || ev.frame < 0)
            problem = "frame must be a whole number >= 0";
        else
            problem = ParseEvent(fields, ev);
        if (!problem.empty()) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + problem;
            return std::nullopt;
        }
        script.events.push_back(ev);
    }
    std::stable_sort(
        script.events.begin(), script.events.end(),
        [](const ScriptedInputEvent& a, const ScriptedInputEvent& b) { return a.frame < b.frame; });
    return script;
}

std::optional<ScriptedInputSource> ScriptedInputSource::FromFile(const std::string& path,
                                                                 std::string* error) {
    std::string why;
    const std::optional<std::string> text = ReadRegularFile(path, kMaxScriptBytes, &why);
    if (!text) {
        if (error) *error = path + " " + why;
        return std::nullopt;
    }
    auto script = ParseInputScript(*text, &why);
    if (!script) {
        if (error) *error = path + ": " + why;
        return std::nullopt;
    }
    return ScriptedInputSource(std::move(*script));
}

void ScriptedInputSource::Pump(InputState& state) {
    using Kind = ScriptedInputEvent::Kind;
    const auto& events = script_.events;
    while (next_ < events.size() && events[next_].frame <= frame_) {
        const ScriptedInputEvent& ev = events[next_++];
        switch (ev.kind) {
            case Kind::KeyDown:
                state.SetKey(ev.key, true);
                break;
            case Kind::KeyUp:
                state.SetKey(ev.key, false);
                break;
            case Kind::MouseDown:
                state.SetMouseButton(ev.id, true);
                break;
            case Kind::MouseUp:
                state.SetMouseButton(ev.id, false);
                break;
            case Kind::MouseMove:
                state.SetMousePosition(ev.position);
                break;
            case Kind::TouchBegan:
                state.TouchBegan(ev.id, ev.position);
                break;
            case Kind::TouchMoved:
                state.TouchMoved(ev.id, ev.position);
                break;
            case Kind::TouchEnded:
                state.TouchEnded(ev.id, ev.position);
                break;
            case Kind::TouchCanceled:
                state.TouchCanceled(ev.id);
                break;
        }
    }
    ++frame_;
}

}  // namespace engine
