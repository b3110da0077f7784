#pragma once
// A scene or prefab file that cannot be loaded: names the file, the object path
// ("Canvas/PausePanel/ResumeButton") and the field, so the content can be fixed at once.
#include <stdexcept>
#include <string>

namespace cf {

struct SceneError : std::runtime_error {
    SceneError(std::string file_, std::string objectPath_, std::string field_, const std::string& message);
    std::string file, objectPath, field;
    std::string reason;  // the message without the location
};

}  // namespace cf
