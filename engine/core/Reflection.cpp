// The type registry, the field read context and method argument conversion.
#include "engine/core/Reflection.h"

#include <map>

#include "engine/core/CoreLog.h"
#include "engine/core/SceneError.h"
#include "engine/json/Value.h"

namespace cf {

// ---------------------------------------------------------------------------------------------
// FieldReadContext

FieldReadContext::FieldReadContext(std::string file_, std::string objectPath_)
    : file(std::move(file_)), objectPath(std::move(objectPath_)) {}

GameObject* FieldReadContext::objectById(std::string_view id) const { return lookup ? lookup(id) : nullptr; }

// The id may be a string or a number; a number is looked up by its text. fail throws, so id, text
// and go can be dereferenced after their checks.
GameObject& FieldReadContext::refTarget(const json::Value& v) {
    const json::Value* id = v.isObject() ? v.find("ref") : nullptr;
    if (!id) fail("expected a reference {\"ref\": \"<id>\"}, got " + detail::describeJson(v));
    std::optional<std::string> text = id->isString() || id->isNumber() ? id->text() : std::nullopt;
    if (!text) fail("a reference id must be a string, got " + detail::describeJson(*id));
    // Runs before the lookup, so a misspelt key is reported even if the id dangles too.
    // "component" is accepted here but not evaluated.
    for (const auto& [key, value] : v.members())
        if (key != "ref" && key != "component") fail("unknown key '" + key + "' in a reference");
    GameObject* go = objectById(*text);
    if (!go) fail("dangling reference: no object with id '" + *text + "'");
    return *go;
}

void FieldReadContext::fail(const std::string& reason) const { throw SceneError(file, objectPath, fieldPath(), reason); }

// Index steps attach without a dot: the steps "LD", "[0]", "time" give "LD[0].time".
std::string FieldReadContext::fieldPath() const {
    std::string out;
    for (const std::string& step : path_) {
        if (!out.empty() && step.front() != '[') out += '.';
        out += step;
    }
    return out;
}

// An empty name is stored as two quote characters, because fieldPath calls front() on the steps
// and that needs a non-empty string.
FieldReadContext::Scope::Scope(FieldReadContext& ctx, std::string_view fieldName) : ctx_(ctx) {
    ctx_.path_.emplace_back(fieldName.empty() ? std::string("\"\"") : std::string(fieldName));
}
FieldReadContext::Scope::Scope(FieldReadContext& ctx, size_t index) : ctx_(ctx) {
    ctx_.path_.push_back("[" + std::to_string(index) + "]");
}
// Removes the last step, so scopes must end in reverse order of creation. This also happens while
// an exception unwinds, which is why fail copies the path into the SceneError before throwing.
FieldReadContext::Scope::~Scope() { ctx_.path_.pop_back(); }

// ---------------------------------------------------------------------------------------------
// TypeRegistry

namespace {
struct Registry {
    // The transparent comparator lets find search with a string_view without building a string.
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::vector<const TypeInfo*> order;
};
Registry& registry() {
    // Built on first use, so registration during static initialisation does not depend on file
    // order.
    static Registry r;
    return r;
}
}  // namespace

// The first owner of a name keeps it. Repeating the same pair does nothing, and a different type
// under that name is logged and ignored. One type may have several names, but info.name and its
// single place in order come from the first.
void TypeRegistry::addInfo(TypeInfo& info, std::string name) {
    Registry& r = registry();
    if (auto it = r.byName.find(name); it != r.byName.end()) {
        if (it->second != &info)
            detail::logError("TypeRegistry: the name '" + name + "' is already taken by another type; '" +
                             info.name + "' is not registered under it");
        return;
    }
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

// ---------------------------------------------------------------------------------------------
// Method arguments

namespace detail {

void badArgument(const Arg& arg, const char* wanted) {
    throw std::invalid_argument(std::string("expected ") + wanted + " argument, got " + describeArg(arg));
}

// An empty argument counts as a null object, not as an error. badArgument throws, so control does
// not run off the end.
GameObject* argObject(const Arg& arg) {
    if (std::holds_alternative<std::monostate>(arg)) return nullptr;
    if (const auto* r = std::get_if<Ref<GameObject>>(&arg)) return r->get();
    badArgument(arg, "an object");
}

}  // namespace detail
}  // namespace cf
