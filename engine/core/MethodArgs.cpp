// Arguments of calls by name that do not fit the method they are meant for.
#include "engine/core/MethodArgs.h"

#include <stdexcept>
#include <string>

namespace cf {

namespace detail {

void badArgument(const Arg& arg, const char* wanted) {
    throw std::invalid_argument(std::string("expected ") + wanted + " argument, got " + describeArg(arg));
}

GameObject* argObject(const Arg& arg) {
    if (std::holds_alternative<std::monostate>(arg)) return nullptr;
    if (const auto* r = std::get_if<Ref<GameObject>>(&arg)) return r->get();
    badArgument(arg, "an object");
}

}  // namespace detail
}  // namespace cf
