// Where a field value is read from: references by file id and errors that name the field.
#include "engine/core/FieldContext.h"

#include <optional>

#include "engine/core/FieldCodecs.h"
#include "engine/core/SceneError.h"
#include "engine/json/Value.h"

namespace cf {

FieldReadContext::FieldReadContext(std::string file_, std::string objectPath_)
    : file(std::move(file_)), objectPath(std::move(objectPath_)) {}

// Testing `lookup` first matters, because calling an empty std::function throws. Without one, an
// id simply counts as not found.
GameObject* FieldReadContext::objectById(std::string_view id) const { return lookup ? lookup(id) : nullptr; }

GameObject& FieldReadContext::refTarget(const json::Value& v) {
    const json::Value* id = v.isObject() ? v.find("ref") : nullptr;
    if (!id) fail("expected a reference {\"ref\": \"<id>\"}, got " + detail::describeJson(v));
    // A numeric id is accepted through its text, so {"ref": 7} finds the object whose id is "7".
    std::optional<std::string> text = id->isString() || id->isNumber() ? id->text() : std::nullopt;
    if (!text) fail("a reference id must be a string, got " + detail::describeJson(*id));
    // "component" is let through because component references carry it; other extra keys are
    // errors, which catches misspellings.
    for (const auto& [key, value] : v.members())
        if (key != "ref" && key != "component") fail("unknown key '" + key + "' in a reference");
    GameObject* go = objectById(*text);
    if (!go) fail("dangling reference: no object with id '" + *text + "'");
    return *go;
}

// The path is joined before the throw unwinds the scopes, so it still holds the steps leading to
// the bad value.
void FieldReadContext::fail(const std::string& reason) const { throw SceneError(file, objectPath, fieldPath(), reason); }

std::string FieldReadContext::fieldPath() const {
    std::string out;
    for (const std::string& step : path_) {
        // Index steps attach directly and names get a dot. `front` needs a non-empty step, which
        // the Scope constructors guarantee.
        if (!out.empty() && step.front() != '[') out += '.';
        out += step;
    }
    return out;
}

FieldReadContext::Scope::Scope(FieldReadContext& ctx, std::string_view fieldName) : ctx_(ctx) {
    // An empty key is stored as a pair of quotes, which keeps it visible in the path.
    ctx_.path_.emplace_back(fieldName.empty() ? std::string("\"\"") : std::string(fieldName));
}
FieldReadContext::Scope::Scope(FieldReadContext& ctx, size_t index) : ctx_(ctx) {
    ctx_.path_.push_back("[" + std::to_string(index) + "]");
}
// Removes the last step, so guards must end in the reverse order of their creation, as nested
// locals do.
FieldReadContext::Scope::~Scope() { ctx_.path_.pop_back(); }

}  // namespace cf
