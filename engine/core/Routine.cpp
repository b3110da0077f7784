/*
 * Moves control between coroutines and connects them to the engine's scheduler. Awaiting a child
 * stores the parent in the child's promise and jumps into the child; when the child finishes, its
 * final awaiter jumps back, and await_resume rethrows an error the child left behind. The suspend
 * functions park a handle with the current engine's scheduler under the condition that should wake
 * it.
 */
#include "engine/core/Routine.h"

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"

namespace cf {

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this check, self-assignment would destroy the frame it is meant to keep.
    if (this != &other) {
        if (h_) h_.destroy();
        // Emptying other stops its destructor from destroying the same frame again.
        h_ = std::exchange(other.h_, {});
    }
    return *this;
}

// Destroying a suspended frame is safe: a parent's frame owns the child it awaits (inside
// its ChildAwaiter), so the whole chain goes with it.
Routine::~Routine() {
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    if (auto parent = h.promise().parent) return parent;
    // With no parent to continue, control returns to whoever resumed this routine.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    child.h_.promise().parent = parent;
    return child.h_;
}

void Routine::ChildAwaiter::await_resume() const {
    if (child.h_ && child.h_.promise().error) std::rethrow_exception(child.h_.promise().error);
}

bool RoutineHandle::running() const {
    Engine* e = Engine::currentOrNull();
    return e && e->routines().running(*this);
}

namespace detail {

namespace {
RoutineScheduler* scheduler(const char* what) {
    if (Engine* e = Engine::currentOrNull()) return &e->routines();
    logError(std::string(what) + " awaited while no engine runs; the routine will not resume");
    return nullptr;
}
}  // namespace

void suspendUntil(std::coroutine_handle<> h, std::function<bool()> ready) {
    if (auto* s = scheduler("waitUntil")) s->parkUntil(h, std::move(ready));
}
void suspendForGameTime(std::coroutine_handle<> h, double seconds) {
    if (auto* s = scheduler("waitSeconds")) s->parkGameTime(h, seconds);
}
void suspendForRealtime(std::coroutine_handle<> h, double seconds) {
    if (auto* s = scheduler("waitRealtime")) s->parkRealtime(h, seconds);
}
void suspendForNextFrame(std::coroutine_handle<> h) {
    if (auto* s = scheduler("nextFrame")) s->parkNextFrame(h);
}
void suspendForFixedStep(std::coroutine_handle<> h) {
    if (auto* s = scheduler("waitFixedStep")) s->parkFixedStep(h);
}

}  // namespace detail
}  // namespace cf
