/*
 * Switches the active scene and keeps a second, persistent scene beside it. loadScene notes a
 * request and loadSceneAsync starts a read on another thread; processPendingLoads carries both out
 * later, requests first. The "Now" loads act at once and let errors reach the caller. All these
 * routes end in replaceActiveScene, which builds the new scene completely before the old one is
 * destroyed.
 */
#include "engine/core/SceneManager.h"

#include <chrono>
#include <filesystem>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/Value.h"
#include "engine/platform/Paths.h"

namespace cf {

namespace detail {
// A background load's file, read and parsed off the main thread.
struct ParsedScene {
    // Empty when reading failed; error then holds the reason.
    std::optional<json::Value> doc;
    std::string error;
};
}  // namespace detail

// One background load. The op is owned by finishedOps_, so it stays valid after this entry is
// dropped.
struct SceneManager::PendingAsync {
    AsyncOperation* op = nullptr;
    std::string path;
    std::future<detail::ParsedScene> parsing;
    // Keeps the result once it is taken from the future, which can be done a single time, while
    // activation may have to wait for later frames.
    std::optional<detail::ParsedScene> parsed;
};

namespace {

// Scene paths are given relative to the assets folder; tools may pass a file of their own.
std::filesystem::path sceneFile(const std::string& path) {
    const std::filesystem::path p(path);
    if (p.is_absolute()) return p;
    const std::filesystem::path inAssets = Paths::assetsDir() / p;
    // A file in the assets folder wins over one of the same path elsewhere. If neither exists, the
    // assets path is returned.
    if (std::filesystem::exists(inAssets) || !std::filesystem::exists(p)) return inAssets;
    return p;
}

// A missing, non-text or empty "name" falls back to the file name: "scenes/1_mainMenu.json" gives
// "1_mainMenu".
std::string sceneNameOf(const json::Value& doc, const std::string& path) {
    if (const json::Value* n = doc.find("name"); n && n->isString() && !n->asString().empty()) return n->asString();
    return std::filesystem::path(path).stem().string();
}

// Runs on the background thread, so a failure is carried back as text for the main thread to log.
detail::ParsedScene readAndParse(const std::filesystem::path& file, const std::string& label) {
    detail::ParsedScene out;
    try {
        out.doc = detail::SceneBuilder::readDocument(file, label);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

}  // namespace

// Both scenes exist from the start; -1 marks a scene that isn't in the build list.
SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      active_(std::make_unique<Scene>("untitled", -1, "")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1, "")) {
    registerCoreTypes();  // scene files may name "Transform"
}

SceneManager::~SceneManager() {
    // Background reads touch no engine state; just let them finish.
    for (auto& pending : async_)
        if (pending->parsing.valid()) pending->parsing.wait();
}

void SceneManager::setBuildList(std::vector<std::string> files) { buildList_ = std::move(files); }

// Accepts the entry as written or its file name without the extension. The first match wins; -1
// means none.
int SceneManager::buildIndexOf(std::string_view path) const {
    for (size_t i = 0; i < buildList_.size(); ++i) {
        const std::string& entry = buildList_[i];
        if (entry == path || std::filesystem::path(entry).stem().string() == path) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        detail::logError("Cannot load scene " + std::to_string(buildIndex) + ": the build list has " +
                         std::to_string(sceneCount()) + " scenes");
        return;
    }
    // Just one request is kept: a later one replaces it, and clearing the path makes sure index
    // and path are not both set.
    requested_ = buildIndex;
    requestedPath_.reset();
}

void SceneManager::loadScene(std::string_view sceneName) {
    // By name within the build list (its file name without ".json", "1_mainMenu"), or by path.
    if (int index = buildIndexOf(sceneName); index >= 0) {
        loadScene(index);
        return;
    }
    for (size_t i = 0; i < buildList_.size(); ++i) {
        // Also the part after the number: "mainMenu" for "1_mainMenu".
        const std::string stem = std::filesystem::path(buildList_[i]).stem().string();
        // For "1_mainMenu" the first underscore is at 1, so the compared part starts at 2.
        const size_t underscore = stem.find('_');
        if (underscore != std::string::npos && stem.substr(underscore + 1) == sceneName) {
            loadScene(static_cast<int>(i));
            return;
        }
    }
    const std::string path(sceneName);
    if (path.size() > 5 && path.ends_with(".json") && std::filesystem::exists(sceneFile(path))) {
        requested_.reset();
        requestedPath_ = path;
        return;
    }
    detail::logError("Cannot load scene '" + path + "': it is not in the build list");
}

// The reference stays valid as more loads start, because finishedOps_ holds pointers and not the
// operations themselves.
AsyncOperation& SceneManager::loadSceneAsync(int buildIndex) {
    auto op = std::make_unique<AsyncOperation>();
    AsyncOperation& ref = *op;
    ref.buildIndex_ = buildIndex;
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        // A bad index still yields an operation, already done and with its error set, so a caller
        // waiting on it doesn't hang.
        ref.error_ = "Cannot load scene " + std::to_string(buildIndex) + ": the build list has " +
                     std::to_string(sceneCount()) + " scenes";
        ref.done_ = true;
        detail::logError(ref.error_);
        finishedOps_.push_back(std::move(op));
        return ref;
    }
    auto pending = std::make_unique<PendingAsync>();
    pending->op = &ref;
    pending->path = buildList_[static_cast<size_t>(buildIndex)];
    // The path is resolved here on the calling thread, and std::async copies both arguments for
    // the other one.
    pending->parsing = std::async(std::launch::async, readAndParse, sceneFile(pending->path), pending->path);
    finishedOps_.push_back(std::move(op));  // owned here for the engine's lifetime: routines may still look
    async_.push_back(std::move(pending));
    return ref;
}

void SceneManager::loadSceneFileNow(const std::string& path) {
    json::Value doc = detail::SceneBuilder::readDocument(sceneFile(path), path);
    replaceActiveScene(doc, path, buildIndexOf(path));
}

void SceneManager::loadSceneTextNow(std::string_view json, const std::string& fileLabel) {
    json::Value doc = detail::SceneBuilder::parseDocument(json, fileLabel);
    replaceActiveScene(doc, fileLabel, -1);
}

// The new scene is built dormant beside the current one, so a broken file leaves the current
// scene as it was. Only then the old objects go and the new ones wake.
void SceneManager::replaceActiveScene(const json::Value& doc, const std::string& file, int buildIndex) {
    auto next = std::make_unique<Scene>(sceneNameOf(doc, file), buildIndex, file);
    detail::SceneBuilder builder(*next, file);
    try {
        builder.build(doc);
    } catch (...) {
        // Clears away the objects built before the failure; the active scene hasn't been touched
        // yet.
        engine_.lifecycle().destroySceneNow(*next);
        throw;
    }
    destroySceneObjects(*active_);
    // From here on next holds the old scene.
    std::swap(active_, next);
    engine_.lifecycle().destroySceneNow(*next);  // anything the teardown itself created
    next.reset();
    // Waking comes after the swap, so awake callbacks find the new scene active.
    builder.wake();
    for (const auto& system : engine_.systems()) {
        // Caught per system, so one that fails doesn't keep the others from being told.
        try {
            system->sceneLoaded();
        } catch (const std::exception& e) {
            detail::logError(std::string("An engine system failed after loading '") + file + "': " + e.what());
        }
    }
}

bool SceneManager::loadNowLogged(const std::string& path, int buildIndex) {
    try {
        json::Value doc = detail::SceneBuilder::readDocument(sceneFile(path), path);
        replaceActiveScene(doc, path, buildIndex);
        return true;
    } catch (const std::exception& e) {
        detail::logError(std::string("Scene load failed: ") + e.what());
        return false;
    }
}

void SceneManager::destroySceneObjects(Scene& scene) { engine_.lifecycle().destroySceneNow(scene); }

void SceneManager::processPendingLoads() {
    if (requested_ || requestedPath_) {
        const int index = requested_.value_or(-1);
        const std::string path = requested_ ? buildList_[static_cast<size_t>(index)] : *requestedPath_;
        // Cleared before loading, so that a loadScene call made by an awake during the load
        // survives until the next round.
        requested_.reset();
        requestedPath_.reset();
        // A request by path has index -1 and is looked up in the build list instead.
        loadNowLogged(path, index >= 0 ? index : buildIndexOf(path));
    }
    pumpAsync();
}

// Background loads finish one at a time, in the order they were started.
void SceneManager::pumpAsync() {
    while (!async_.empty()) {
        PendingAsync& p = *async_.front();
        AsyncOperation& op = *p.op;
        if (!p.parsed) {
            // A zero wait merely polls, so a slow read doesn't stall the frame. Later loads wait
            // behind it.
            if (p.parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
            p.parsed = p.parsing.get();
            if (!p.parsed->doc) {
                op.error_ = "Scene load failed: " + p.parsed->error;
                op.done_ = true;
                detail::logError(op.error_);
                async_.pop_front();
                continue;
            }
            // Progress rests at 0.9 until the scene may be activated.
            op.progress_ = 0.9f;
        }
        // Holding back activation also holds back the loads queued behind this one.
        if (!op.allowSceneActivation) return;
        try {
            replaceActiveScene(*p.parsed->doc, p.path, op.buildIndex_);
        } catch (const std::exception& e) {
            op.error_ = std::string("Scene load failed: ") + e.what();
            detail::logError(op.error_);
        }
        // A build that fails keeps its 0.9, yet still counts as done so that waiting code can go
        // on and read the error.
        op.progress_ = op.error_.empty() ? 1.f : op.progress_;
        op.done_ = true;
        async_.pop_front();
        return;  // at most one scene change per frame
    }
}

// Requests go first so that none is left to run after the objects are gone; the persistent set is
// torn down last.
void SceneManager::unloadAll() {
    requested_.reset();
    requestedPath_.reset();
    if (active_) destroySceneObjects(*active_);
    if (persistent_) destroySceneObjects(*persistent_);
}

}  // namespace cf
