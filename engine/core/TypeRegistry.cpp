// Component types by the names scene files give them.
#include "engine/core/TypeRegistry.h"

#include <map>

#include "engine/core/CoreLog.h"
#include "engine/core/Transform.h"

namespace cf {

namespace {
// Several names may lead to one type, but order lists each type once. The pointers are not owned:
// they refer to the statics inside typeInfoOf.
struct Registry {
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::vector<const TypeInfo*> order;
};
// Built on first use, so registration also works from another file's static initialiser.
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void TypeRegistry::addInfo(TypeInfo& info, std::string name) {
    Registry& r = registry();
    if (auto it = r.byName.find(name); it != r.byName.end()) {
        if (it->second != &info)
            detail::logError("TypeRegistry: the name '" + name + "' is already taken by another type; '" +
                             info.name + "' is not registered under it");
        return;
    }
    // Only the first name sticks: a type added as "A" and then as "B" keeps the name "A", is found
    // under both and is listed once.
    if (!info.registered) {
        info.name = name;
        info.registered = true;
        r.order.push_back(&info);
    }
    r.byName.emplace(std::move(name), &info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    const Registry& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() { return registry().order; }

void registerCoreTypes() { TypeRegistry::add<Transform>("Transform"); }

}  // namespace cf
