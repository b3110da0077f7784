// Placeholder until the scene loader lands: the engine needs the active scene and the
// persistent set to exist; loading by file is not available yet and says so.
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"

namespace cf {

struct SceneManager::PendingAsync {};

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>("untitled", -1, "")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, "")) {}

SceneManager::~SceneManager() = default;

void SceneManager::setBuildList(std::vector<std::string> files) { buildList_ = std::move(files); }

void SceneManager::loadScene(int buildIndex) {
    detail::logError("Scene loading is not available yet (index " + std::to_string(buildIndex) + ")");
}

void SceneManager::loadScene(std::string_view sceneName) {
    detail::logError("Scene loading is not available yet (" + std::string(sceneName) + ")");
}

AsyncOperation& SceneManager::loadSceneAsync(int buildIndex) {
    auto op = std::make_unique<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    op->done_ = true;
    op->progress_ = 1.f;
    op->error_ = "Scene loading is not available yet";
    detail::logError(op->error_);
    finishedOps_.push_back(std::move(op));
    return *finishedOps_.back();
}

void SceneManager::loadSceneFileNow(const std::string& path) {
    detail::logError("Scene loading is not available yet (" + path + ")");
}

void SceneManager::loadSceneTextNow(std::string_view, const std::string& fileLabel) {
    detail::logError("Scene loading is not available yet (" + fileLabel + ")");
}

int SceneManager::buildIndexOf(std::string_view path) const {
    auto it = std::find(buildList_.begin(), buildList_.end(), path);
    return it == buildList_.end() ? -1 : static_cast<int>(it - buildList_.begin());
}

void SceneManager::processPendingLoads() {}

void SceneManager::unloadAll() {
    engine_.lifecycle().destroySceneNow(*active_);
    engine_.lifecycle().destroySceneNow(*persistent_);
}

}  // namespace cf
