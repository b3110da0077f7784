#pragma once
// The game's scenes by build index, and how the command line names a starting scene.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cf {

// The modes the game can be built as; the first is the default.
const std::vector<std::string>& gameModes();
// Makes the build list that of `mode` (each mode has its own gameplay scene); false for a name
// that is not a mode, leaving the list as it was.
bool selectGameMode(std::string_view mode);

// Paths under the assets folder, index = build index, for the selected mode.
const std::vector<std::string>& buildList();

struct StartScene {
    int buildIndex = -1;            // -1: a file off the build list
    std::filesystem::path file;     // absolute or relative to the working folder
};
struct StartSceneError {
    std::string message;
};

// "--scene 3" is a build index, anything else a scene file ("--scene app/testdata/x.json").
// An empty argument is scene 0. A file is looked for as given, then under the assets folder.
std::variant<StartScene, StartSceneError> resolveStartScene(std::string_view argument,
                                                            const std::filesystem::path& assetsDir);

}  // namespace cf
