/*
 * Records what the calling code asks of the ads SDK and answers from state the test has set, so no
 * ad network takes part. Setup, load and show calls append to lists, while the banner position,
 * placement and destroyed flag keep just their latest value. Loading does not make a placement
 * ready: setReady or raiseReady does, and a successful show uses that up. One mutex guards the
 * recorded state, and the getters return copies that stay unchanged while other threads go on
 * calling.
 */
#include "sdk/unityads/ScriptedUnityAds.h"

namespace cf {

void ScriptedUnityAds::initialize(std::string_view gameId, bool testMode) {
    const std::lock_guard lock(mutex_);
    initializations_.push_back({std::string(gameId), testMode});
}

bool ScriptedUnityAds::isInitialized() const {
    const std::lock_guard lock(mutex_);
    return !initializations_.empty();
}

bool ScriptedUnityAds::isTestMode() const {
    const std::lock_guard lock(mutex_);
    // back() on an empty vector is undefined, so the emptiness test comes first. After several
    // initialize calls the last flag counts.
    return !initializations_.empty() && initializations_.back().testMode;
}

void ScriptedUnityAds::load(std::string_view placementId) {
    const std::lock_guard lock(mutex_);
    loads_.emplace_back(placementId);
}

bool ScriptedUnityAds::isReady(std::string_view placementId) const {
    const std::lock_guard lock(mutex_);
    return ready_.find(placementId) != ready_.end();
}

void ScriptedUnityAds::show(std::string_view placementId) {
    const std::lock_guard lock(mutex_);
    const auto it = ready_.find(placementId);
    if (it == ready_.end()) {
        // No callback is raised on a refusal; a test that wants the error or the Failed finish
        // raises it itself.
        refusedShows_.emplace_back(placementId);
        return;
    }
    // After one setReady("video", true), two shows of "video" leave one entry in shows_ and one in
    // refusedShows_.
    ready_.erase(it);
    shows_.emplace_back(placementId);
}

void ScriptedUnityAds::loadBanner(std::string_view placementId) {
    const std::lock_guard lock(mutex_);
    bannerLoads_.emplace_back(placementId);
}

void ScriptedUnityAds::setBannerPosition(UnityBannerPosition position) {
    const std::lock_guard lock(mutex_);
    bannerPosition_ = position;
}

void ScriptedUnityAds::showBanner(std::string_view placementId) {
    const std::lock_guard lock(mutex_);
    bannerShown_ = std::string(placementId);
    bannerDestroyed_ = false;
}

void ScriptedUnityAds::hideBanner(bool destroy) {
    const std::lock_guard lock(mutex_);
    bannerShown_.reset();
    bannerDestroyed_ = destroy;
}

void ScriptedUnityAds::setReady(std::string_view placementId, bool ready) {
    const std::lock_guard lock(mutex_);
    if (ready)
        ready_.emplace(placementId);
    else if (const auto it = ready_.find(placementId); it != ready_.end())
        ready_.erase(it);
}

void ScriptedUnityAds::raiseReady(const std::string& placementId) {
    // The placement is marked first, so a listener that asks isReady sees true. setReady has
    // released mutex_ by the time the listeners run; holding it across notifyReady would deadlock
    // a listener that calls back into this object.
    setReady(placementId, true);
    notifyReady(placementId);
}

std::vector<ScriptedUnityAds::Initialization> ScriptedUnityAds::initializations() const {
    const std::lock_guard lock(mutex_);
    return initializations_;
}

std::vector<std::string> ScriptedUnityAds::loads() const {
    const std::lock_guard lock(mutex_);
    return loads_;
}

std::vector<std::string> ScriptedUnityAds::shows() const {
    const std::lock_guard lock(mutex_);
    return shows_;
}

std::vector<std::string> ScriptedUnityAds::refusedShows() const {
    const std::lock_guard lock(mutex_);
    return refusedShows_;
}

std::vector<std::string> ScriptedUnityAds::bannerLoads() const {
    const std::lock_guard lock(mutex_);
    return bannerLoads_;
}

std::optional<UnityBannerPosition> ScriptedUnityAds::bannerPosition() const {
    const std::lock_guard lock(mutex_);
    return bannerPosition_;
}

std::optional<std::string> ScriptedUnityAds::bannerShown() const {
    const std::lock_guard lock(mutex_);
    return bannerShown_;
}

bool ScriptedUnityAds::bannerDestroyed() const {
    const std::lock_guard lock(mutex_);
    return bannerDestroyed_;
}

} // namespace cf
