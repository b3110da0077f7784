#include "sdk/SdkWorker.h"

#include <condition_variable>
#include <mutex>
#include <queue>
#include <vector>

namespace cf {

namespace {

struct Task {
    SdkWorker::Clock::time_point due;
    std::uint64_t sequence;
    std::function<void()> run;
};

struct Later {
    bool operator()(const Task& a, const Task& b) const {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
};

} // namespace

struct SdkWorker::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::priority_queue<Task, std::vector<Task>, Later> tasks;
    std::uint64_t nextSequence = 0;
    bool stopping = false;
};

SdkWorker::SdkWorker() : state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_] { loop(*state); });
}

SdkWorker::~SdkWorker() {
    stop();
    // The last owner can be a task on the worker itself. A thread cannot join itself; it ends on
    // its own, holding the state it still reads.
    if (thread_.joinable()) thread_.detach();
}

void SdkWorker::postAfter(Clock::duration delay, std::function<void()> task) {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->tasks.push({Clock::now() + delay, state_->nextSequence++, std::move(task)});
    }
    state_->wake.notify_one();
}

void SdkWorker::stop() {
    decltype(State::tasks) dropped;
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        std::swap(dropped, state_->tasks);
    }
    state_->wake.notify_one();
    if (thread_.joinable() && !onWorkerThread()) thread_.join();
    // `dropped` is freed here, outside the lock: its captures may post (and be refused).
}

void SdkWorker::loop(State& state) {
    std::unique_lock lock(state.mutex);
    while (!state.stopping) {
        if (state.tasks.empty()) {
            state.wake.wait(lock);
            continue;
        }
        const Clock::time_point due = state.tasks.top().due;
        if (Clock::now() < due) {
            state.wake.wait_until(lock, due);
            continue;
        }
        std::function<void()> run = std::move(const_cast<Task&>(state.tasks.top()).run);
        state.tasks.pop();
        lock.unlock();
        run();
        run = nullptr;  // free the task's captures before taking the lock again
        lock.lock();
    }
}

} // namespace cf
