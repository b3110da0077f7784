#include "engine/core/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace cf {

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const std::vector<MethodInfo>* TypeInfo::methodOverloads(std::string_view methodName) const {
    auto it = methods.find(methodName);
    return it == methods.end() ? nullptr : &it->second;
}

namespace detail {

// "cf::ui::Button" reads as "Button": content and error lines name types without the C++
// namespaces, and registration later replaces the name anyway.
std::string readableTypeName(const std::type_info& t) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = (status == 0 && demangled) ? std::string(demangled.get()) : std::string(t.name());
    size_t templateStart = full.find('<');
    size_t lastScope = full.rfind("::", templateStart);
    if (lastScope != std::string::npos && (templateStart == std::string::npos || lastScope < templateStart))
        return full.substr(lastScope + 2);
    return full;
}

}  // namespace detail
}  // namespace cf
