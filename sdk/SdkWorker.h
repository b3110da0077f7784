#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace cf {

// The thread on which a desktop SDK does its "network" work and raises its events, as the real
// SDKs do. Tasks run in the order of their due time, tasks due at the same time in the order they
// were posted, so an ad's opening always comes before its close.
class SdkWorker {
public:
    using Clock = std::chrono::steady_clock;

    SdkWorker();
    ~SdkWorker();  // stop()
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    void post(std::function<void()> task) { postAfter(Clock::duration::zero(), std::move(task)); }
    void postAfter(Clock::duration delay, std::function<void()> task);

    // Drops what is still queued (and with it what the tasks hold) and ends the thread; later
    // posts are dropped. Called from a task it only marks the stop.
    void stop();
    bool onWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct State;
    static void loop(State& state);

    std::shared_ptr<State> state_;  // shared with the thread, which may outlive this object
    std::thread thread_;
};

} // namespace cf
