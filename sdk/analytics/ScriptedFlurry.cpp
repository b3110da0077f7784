/*
 * Keeps starts and events in memory so a test can read back what the service was told. One mutex
 * guards all of it and the readers return copies, so a test may look while another thread logs.
 */
#include "sdk/analytics/ScriptedFlurry.h"

namespace cf {

void ScriptedFlurry::start(std::string_view apiKey, const FlurryOptions& options) {
    const std::lock_guard lock(mutex_);
    starts_.push_back({std::string(apiKey), options});
    if (!apiKey.empty()) started_ = true;
}

bool ScriptedFlurry::isStarted() const {
    const std::lock_guard lock(mutex_);
    return started_;
}

FlurryEventStatus ScriptedFlurry::logEvent(std::string_view name) {
    const std::lock_guard lock(mutex_);
    // Checked before the name, so an empty name logged too early is NotStarted and kept in
    // refused_; after a start it is InvalidName and kept nowhere.
    if (!started_) {
        refused_.emplace_back(name);
        return FlurryEventStatus::NotStarted;
    }
    if (name.empty()) return FlurryEventStatus::InvalidName;
    events_.emplace_back(name);
    return FlurryEventStatus::Recorded;
}

std::vector<ScriptedFlurry::Start> ScriptedFlurry::starts() const {
    const std::lock_guard lock(mutex_);
    return starts_;
}

std::vector<std::string> ScriptedFlurry::events() const {
    const std::lock_guard lock(mutex_);
    return events_;
}

std::vector<std::string> ScriptedFlurry::refused() const {
    const std::lock_guard lock(mutex_);
    return refused_;
}

} // namespace cf
