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

    bool await_ready() const noexcept { return done_; }
    void await_suspend(std::coroutine_handle<> h) {
        detail::suspendUntil(h, [this] { return done_; });
    }
    void await_resume() const noexcept {}

private:
    friend class SceneManager;
    float progress_ = 0.f;
    bool done_ = false;
    std::string error_;
    int buildIndex_ = -1;
};

}  // namespace cf
