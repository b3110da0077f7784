#pragma once
// Routines: C++20 coroutines driven by the engine's frame loop.
//
//   Routine blink(Light& l) { for (;;) { l.toggle(); co_await waitSeconds(0.5f); } }
//   startCoroutine(blink(light));
//
// A Routine is a lazily started, move-only value: nothing runs until a component starts
// it (it then runs at once up to its first wait) or another routine awaits it as a child.
// All resumption happens on the main thread inside the frame loop.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace cf {

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> parent;  // set while running as an awaited child
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    // Awaiting a routine runs it as a child; the parent resumes when it ends. An exception
    // in the child travels up to the parent.
    struct ChildAwaiter;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    ChildAwaiter operator co_await() && noexcept;

private:
    Handle h_{};
};

// Holds the child while the parent waits, so destroying the parent's frame takes the child
// along.
struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.h_ || child.h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const;
};

inline Routine::ChildAwaiter Routine::operator co_await() && noexcept { return ChildAwaiter{std::move(*this)}; }

// Names a started routine. Copyable; running() turns false when it ends or is stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
    bool running() const;
    bool valid() const { return generation_ != 0; }
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }
    bool operator==(const RoutineHandle&) const = default;

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 = never started
};

namespace detail {
// Extension point for awaitables of other modules (web requests, scene loads): parks the
// suspended coroutine until `ready` returns true; polled once per frame with the routines.
void suspendUntil(std::coroutine_handle<> h, std::function<bool()> ready);
void suspendForGameTime(std::coroutine_handle<> h, double seconds);
void suspendForRealtime(std::coroutine_handle<> h, double seconds);
void suspendForNextFrame(std::coroutine_handle<> h);
void suspendForFixedStep(std::coroutine_handle<> h);

template <class Suspend>
struct SimpleAwaiter {
    Suspend suspend;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { suspend(h); }
    void await_resume() const noexcept {}
};
// clang 14 deduces no template arguments for aggregates: spell the guide out.
template <class Suspend>
SimpleAwaiter(Suspend) -> SimpleAwaiter<Suspend>;
}  // namespace detail

// Waits `seconds` of game time (scaled; keeps waiting while the time scale is tiny).
inline auto waitSeconds(float seconds) {
    return detail::SimpleAwaiter{[seconds](std::coroutine_handle<> h) { detail::suspendForGameTime(h, seconds); }};
}
// Waits unscaled time: unaffected by the time scale.
inline auto waitRealtime(float seconds) {
    return detail::SimpleAwaiter{[seconds](std::coroutine_handle<> h) { detail::suspendForRealtime(h, seconds); }};
}
// Resumes after update in the next frame.
inline auto nextFrame() {
    return detail::SimpleAwaiter{[](std::coroutine_handle<> h) { detail::suspendForNextFrame(h); }};
}
// Resumes right after the next fixed step's physics.
inline auto waitFixedStep() {
    return detail::SimpleAwaiter{[](std::coroutine_handle<> h) { detail::suspendForFixedStep(h); }};
}

// Resumes once `ready` returns true, checked once per frame; does not suspend when it
// already holds.
//
// g++ 12 destroys the temporaries of a co_await operand twice, so a lambda that captures
// owning values (shared_ptr, std::string) must not be written inside the co_await
// expression. Name the awaitable first, or build it in a function:
//   WaitUntil done = waitUntil([request] { return request->isDone(); });
//   co_await done;
// Lambdas that capture only references or raw pointers are safe either way.
struct WaitUntil {
    std::function<bool()> ready;
    bool await_ready() const { return ready(); }
    void await_suspend(std::coroutine_handle<> h) { detail::suspendUntil(h, ready); }
    void await_resume() const noexcept {}
};
inline WaitUntil waitUntil(std::function<bool()> ready) { return WaitUntil{std::move(ready)}; }
inline WaitUntil waitWhile(std::function<bool()> busy) {
    return WaitUntil{[busy = std::move(busy)] { return !busy(); }};
}

// `co_await handle` waits for an independently started routine to end.
inline WaitUntil operator co_await(RoutineHandle h) {
    return WaitUntil{[h] { return !h.running(); }};
}

}  // namespace cf
