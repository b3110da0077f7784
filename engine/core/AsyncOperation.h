#pragma once
// Progress of a background scene load. Awaitable from a routine: `co_await op;`.
#include <coroutine>
#include <string>

#include "engine/core/Routine.h"

namespace cf {

class AsyncOperation {
public:
    // 0 while the file is read and parsed, then 0.9 until activation is allowed, 1 when done.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // Set false to hold the new scene back at 0.9 (for example behind a loading bar).
    bool allowSceneActivation = true;
    // Non-empty when the load failed (the current scene stays).
    const std::string& error() const { return error_; }
    int buildIndex() const { return buildIndex_; }

    // Awaited through a small value awaiter rather than as the awaiter itself: the operation
    // lives in the scene manager, and a by-value awaiter keeps the coroutine from holding a
    // reference into the awaiting expression.
    struct Awaiter {
        const AsyncOperation* op;
        bool await_ready() const noexcept { return op->done_; }
        void await_suspend(std::coroutine_handle<> h) const {
            detail::suspendUntil(h, [target = op] { return target->done_; });
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const noexcept { return Awaiter{this}; }

private:
    friend class SceneManager;
    float progress_ = 0.f;
    bool done_ = false;
    std::string error_;
    int buildIndex_ = -1;
};

}  // namespace cf
