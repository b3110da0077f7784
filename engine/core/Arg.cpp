/*
 * Turns the argument of a call by name into text for error lines. The variant is visited with one
 * overload for each alternative, so every type gets an exact match rather than an implicit
 * conversion, such as a bool shown as an int.
 */
#include "engine/core/Arg.h"

#include <sstream>

#include "engine/core/GameObject.h"

namespace cf {

std::string describeArg(const Arg& arg) {
    struct Describe {
        std::string operator()(std::monostate) const { return "no argument"; }
        std::string operator()(int v) const { return "int " + std::to_string(v); }
        std::string operator()(float v) const {
            // A stream prints 0.5 as "0.5", where std::to_string would give "0.500000".
            std::ostringstream s;
            s << "float " << v;
            return s.str();
        }
        std::string operator()(bool v) const { return v ? "bool true" : "bool false"; }
        std::string operator()(const std::string& v) const { return "string \"" + v + "\""; }
        std::string operator()(const Ref<GameObject>& v) const {
            return v ? "object " + v->name() : std::string("object (none)");
        }
    };
    return std::visit(Describe{}, arg);
}

}  // namespace cf
