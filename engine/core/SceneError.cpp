/*
 * Builds the text of a scene loading error from file, object path and field, skipping empty parts,
 * and keeps the parts for callers.
 */
#include "engine/core/SceneError.h"

namespace cf {

namespace {
std::string locate(const std::string& file, const std::string& objectPath, const std::string& field,
                   const std::string& message) {
    std::string out = file.empty() ? std::string("<scene>") : file;
    if (!objectPath.empty()) out += ": object '" + objectPath + "'";
    if (!field.empty()) out += ", field '" + field + "'";
    return out + ": " + message;
}
}  // namespace

// The base is initialised before the members, so locate reads the strings before they are moved
// from.
SceneError::SceneError(std::string file_, std::string objectPath_, std::string field_, const std::string& message)
    : std::runtime_error(locate(file_, objectPath_, field_, message)),
      file(std::move(file_)),
      objectPath(std::move(objectPath_)),
      field(std::move(field_)),
      reason(message) {}

}  // namespace cf
