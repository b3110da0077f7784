/*
 * Keeps the list of ad listeners and delivers the SDK callbacks to them one after another, in the
 * order they were added. The four notify functions wrap their callback in a lambda and pass it to
 * notify. Both notify and removeListener lock dispatchMutex_ before listMutex_, an order that must
 * hold to avoid a deadlock.
 */
#include "sdk/unityads/UnityAds.h"

#include <algorithm>

namespace cf {

std::string_view toString(UnityShowResult result) {
    switch (result) {
    case UnityShowResult::Failed: return "Failed";
    case UnityShowResult::Skipped: return "Skipped";
    case UnityShowResult::Finished: return "Finished";
    }
    return "Failed";
}

void UnityAdsSdk::addListener(UnityAdsListener& listener) {
    const std::lock_guard lock(listMutex_);
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void UnityAdsSdk::removeListener(UnityAdsListener& listener) {
    // Waits for a dispatch running on another thread. The mutex is recursive, so a listener can
    // remove itself inside its own callback.
    const std::lock_guard dispatch(dispatchMutex_);
    const std::lock_guard lock(listMutex_);
    std::erase(listeners_, &listener);
}

std::size_t UnityAdsSdk::listenerCount() const {
    const std::lock_guard lock(listMutex_);
    return listeners_.size();
}

template <class F>
void UnityAdsSdk::notify(F&& call) const {
    const std::lock_guard dispatch(dispatchMutex_);
    std::vector<UnityAdsListener*> snapshot;
    {
        const std::lock_guard lock(listMutex_);
        snapshot = listeners_;
    }
    // An earlier callback may have removed a later listener, so presence is checked again: if A
    // removes B, B is skipped. listMutex_ is free during the call, which lets callbacks change the
    // list.
    for (UnityAdsListener* listener : snapshot) {
        bool present = false;
        {
            const std::lock_guard lock(listMutex_);
            present = std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
        }
        if (present) call(*listener);
    }
}

void UnityAdsSdk::notifyReady(const std::string& placementId) const {
    notify([&](UnityAdsListener& l) { l.onUnityAdsReady(placementId); });
}

void UnityAdsSdk::notifyError(const std::string& message) const {
    notify([&](UnityAdsListener& l) { l.onUnityAdsDidError(message); });
}

void UnityAdsSdk::notifyStart(const std::string& placementId) const {
    notify([&](UnityAdsListener& l) { l.onUnityAdsDidStart(placementId); });
}

void UnityAdsSdk::notifyFinish(const std::string& placementId, UnityShowResult result) const {
    notify([&](UnityAdsListener& l) { l.onUnityAdsDidFinish(placementId, result); });
}

} // namespace cf
