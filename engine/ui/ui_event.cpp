/*
 * Reads, copies and runs the method calls that content binds to a UI event. Reading splits each
 * entry into object, component and method and resolves the object at once, while the other two
 * stay names that are looked up on each invocation. Cloning then points the targets at their
 * counterparts in the copy. Invoking chooses between the fixed argument and the event's value and
 * passes it to the type registry.
 */
#include "engine/ui/ui_event.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace engine::detail {

namespace {

bool ParseCallText(const std::string& text, std::string& object, std::string& component,
                   std::string& method) {
    // Both searches run from the right, so the object may be a path: "Menu/Panel/Button.Press"
    // gives "Menu/Panel", "Button" and "Press". An empty part fails, possibly after object has
    // been written.
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos || slash == 0) return false;
    object = text.substr(0, slash);
    const std::string rest = text.substr(slash + 1);
    const size_t dot = rest.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size()) return false;
    component = rest.substr(0, dot);
    method = rest.substr(dot + 1);
    return true;
}

bool ReadArg(const nlohmann::json& j, MessageArg& arg) {
    if (j.is_boolean()) {
        arg = j.get<bool>();
    } else if (j.is_number_integer()) {
        arg = j.get<int>();
    } else if (j.is_number()) {
        arg = j.get<float>();
    } else if (j.is_string()) {
        arg = j.get<std::string>();
    } else if (j.is_null()) {
        // An explicit null equals giving no argument, so the event's own value may take its place.
        arg = std::monostate{};
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool ReadPersistentCalls(std::vector<PersistentCall>& calls, const nlohmann::json& json, ReadContext& ctx) {
    if (!json.is_array()) {
        ctx.error = "expected a list of calls";
        return false;
    }
    // Filled aside, so an error in a later entry leaves the caller's list as it was.
    std::vector<PersistentCall> out;
    for (const nlohmann::json& entry : json) {
        std::string text;
        MessageArg arg;
        if (entry.is_string()) {
            text = entry.get<std::string>();
        } else if (entry.is_object() && entry.contains("call") && entry["call"].is_string()) {
            text = entry["call"].get<std::string>();
            if (entry.contains("arg") && !ReadArg(entry["arg"], arg)) {
                ctx.error = "call '" + text + "': the argument must be a bool, number or string";
                return false;
            }
        } else {
            ctx.error = "a call is \"Object/Component.Method\" or {\"call\": ..., \"arg\": ...}";
            return false;
        }
        PersistentCall call;
        std::string object;
        if (!ParseCallText(text, object, call.component, call.method)) {
            ctx.error = "malformed call '" + text + "' (expected Object/Component.Method)";
            return false;
        }
        SceneObject* target = ctx.ResolveObject(object);
        if (!target) {
            ctx.error = "call '" + text + "': no object '" + object + "'";
            return false;
        }
        call.target.Reset(target);
        call.arg = std::move(arg);
        out.push_back(std::move(call));
    }
    calls = std::move(out);
    return true;
}

void ClonePersistentCalls(std::vector<PersistentCall>& copy, const std::vector<PersistentCall>& original,
                          CloneContext& ctx) {
    // Names and arguments are copied as they are, but the targets still refer to the original's
    // objects until the loop replaces them.
    copy = original;
    for (size_t i = 0; i < copy.size(); ++i) {
        SceneObject* t = original[i].target.Get();
        copy[i].target.Reset(t ? dynamic_cast<SceneObject*>(ctx.Remap(t)) : nullptr);
    }
}

bool InvokePersistentCall(const PersistentCall& call, const MessageArg& eventArg) {
    SceneObject* target = call.target.Get();
    // An unset or destroyed target is skipped without a log entry, unlike the failures below.
    if (!target) return false;
    Component* component = FindComponentByTypeName(*target, call.component);
    const TypeRegistry& registry = TypeRegistry::Instance();
    if (!component) {
        Log::Error("UI event: " + DescribeObject(*target) + " has no " + call.component);
        return false;
    }
    const TypeInfo* type = registry.TypeOf(*component);
    const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
    if (!method) {
        Log::Error("UI event: " + call.component + " has no method " + call.method);
        return false;
    }
    MessageArg arg = call.arg;
    // A fixed argument wins. A method without a parameter keeps monostate, so a slider's event can
    // also call it.
    if (std::holds_alternative<std::monostate>(arg) && method->arg != MethodArgKind::None) arg = eventArg;
    if (!registry.CallMethod(*component, call.method, arg)) {
        Log::Error("UI event: " + call.component + "." + call.method + " does not take the given argument");
        return false;
    }
    return true;
}

}  // namespace engine::detail
