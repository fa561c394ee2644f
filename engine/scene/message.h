#pragma once

#include <string>
#include <variant>

namespace engine {

class Object;

// Argument of a method called by name (messages, authored events, animation events).
// monostate calls a method without parameters.
using MessageArg = std::variant<std::monostate, int, float, std::string, bool, Object*>;

}  // namespace engine
