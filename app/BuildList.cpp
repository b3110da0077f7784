/*
 * Keeps one current list of four scene paths, whose positions are the build indices, and turns a
 * command-line argument into an entry of it or a loose file. selectGameMode() replaces the
 * contents of that list, so it has to run before anything resolves an index or copies the list.
 * Until then the list is that of the first mode.
 */
#include "app/BuildList.h"

#include <charconv>
#include <system_error>

namespace cf {

namespace fs = std::filesystem;

namespace {
std::vector<std::string> scenesOf(std::string_view mode) {
    // Every mode's level selection names its own vehicles (and the tank run's item buttons pick
    // its sub-mode); all are made from the shared scenes/2_level_selection.json.
    const std::string selection = "scenes/2_level_selection_" + std::string(mode) + ".json";
    return {"scenes/0_splash.json", "scenes/1_main_menu.json", selection,
            "scenes/3_gameplay_" + std::string(mode) + ".json"};
}

std::vector<std::string>& currentList() {
    static std::vector<std::string> scenes = scenesOf(gameModes().front());
    return scenes;
}
}  // namespace

const std::vector<std::string>& gameModes() {
    static const std::vector<std::string> modes = {"fire", "tank", "bikes", "checkpoint", "switch"};
    return modes;
}

bool selectGameMode(std::string_view mode) {
    for (const std::string& known : gameModes()) {
        if (known == mode) {
            // Assigns into the same vector: references from buildList() stay valid and see the new
            // mode, but references to its elements do not survive.
            currentList() = scenesOf(mode);
            return true;
        }
    }
    return false;
}

const std::vector<std::string>& buildList() { return currentList(); }

namespace {
// True only if the number uses up the whole text: "3" passes, while "3x", "+3" and a value too
// large for int do not and are then tried as file names. "-1" passes and is left to the caller's
// range check.
bool isWholeNumber(std::string_view text, int& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

std::variant<StartScene, StartSceneError> resolveStartScene(std::string_view argument, const fs::path& assetsDir) {
    int index = 0;
    if (argument.empty() || isWholeNumber(argument, index)) {
        const int count = static_cast<int>(buildList().size());
        if (index < 0 || index >= count)
            return StartSceneError{"--scene " + std::string(argument) + ": no such build index (0 to " +
                                   std::to_string(count - 1) + ")"};
        return StartScene{index, assetsDir / buildList()[static_cast<std::size_t>(index)]};
    }
    const fs::path given(argument);
    std::error_code ec;
    if (fs::is_regular_file(given, ec)) {
        // A file that is on the build list keeps its index, so snapshots and loads agree.
        const fs::path canonical = fs::weakly_canonical(given, ec);
        for (std::size_t i = 0; i < buildList().size(); ++i) {
            if (fs::weakly_canonical(assetsDir / buildList()[i], ec) == canonical)
                return StartScene{static_cast<int>(i), canonical};
        }
        return StartScene{-1, given};
    }
    // The joined path is known to be a file, so the nested call ends in the branch above. That way
    // "scenes/0_splash.json" also gets its index 0.
    if (!given.is_absolute() && fs::is_regular_file(assetsDir / given, ec))
        return resolveStartScene((assetsDir / given).string(), assetsDir);
    return StartSceneError{"--scene " + std::string(argument) + ": no such scene file"};
}

}  // namespace cf
