#pragma once
// The single optional argument of a call by name (messages, scheduled calls, event lists).
#include <string>
#include <variant>

#include "engine/core/Ref.h"

namespace cf {

class GameObject;

using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<GameObject>>;

// Readable form of an argument for error lines ("int 3", "no argument").
std::string describeArg(const Arg& arg);

}  // namespace cf
