#pragma once
// The build list and scene loading: one active scene plus the persistent set.
#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneError.h"

namespace cf {

class Engine;
namespace json {
class Value;
}
namespace detail {
struct ParsedScene;
}

class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Scene files by build index, as paths under the assets root ("scenes/0_splash.json").
    void setBuildList(std::vector<std::string> files);
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCount() const { return static_cast<int>(buildList_.size()); }

    // Loads at the end of the current frame, replacing every object not marked to survive.
    // An index off the list, or a file that fails to load, is an error line and the current
    // scene stays.
    void loadScene(int buildIndex);
    void loadScene(std::string_view sceneName);  // by the file name without ".json", or a path
    // Reads and parses on a worker thread; the objects are made on the main thread at the
    // end of the frame once the file is parsed and allowSceneActivation is true.
    AsyncOperation& loadSceneAsync(int buildIndex);

    // Tools and tests: load now, replacing the active scene. Throws SceneError.
    void loadSceneFileNow(const std::string& path);
    // Tools and tests: load a scene given as JSON text; `fileLabel` names it in errors.
    void loadSceneTextNow(std::string_view json, const std::string& fileLabel = "<text>");

    const Scene& activeScene() const { return *active_; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    const Scene& persistentScene() const { return *persistent_; }
    int buildIndexOf(std::string_view path) const;

    // Frame loop, step 11.
    void processPendingLoads();
    // Engine teardown: destroys every object of every scene.
    void unloadAll();

private:
    struct PendingAsync;
    void replaceActiveScene(const json::Value& doc, const std::string& file, int buildIndex);
    bool loadNowLogged(const std::string& path, int buildIndex);
    void destroySceneObjects(Scene& scene);
    void pumpAsync();

    Engine& engine_;
    std::vector<std::string> buildList_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::optional<int> requested_;
    std::optional<std::string> requestedPath_;
    std::deque<std::unique_ptr<PendingAsync>> async_;
    std::deque<std::unique_ptr<AsyncOperation>> finishedOps_;
};

}  // namespace cf
