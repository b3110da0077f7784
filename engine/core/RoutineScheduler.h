#pragma once
// Runs the routines started by components: one slot per started routine, and the waits they
// park on. Time waits sit in min-heaps keyed by due time, so sleeping routines cost nothing
// per frame; a stopped routine leaves a stale heap entry that is skipped when it surfaces.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Routine.h"

namespace cf {
class Component;
}

namespace cf::detail {

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `r` at once up to its first wait. The handle is invalid when it could not start.
    RoutineHandle start(Component& host, Routine r);
    void stop(const RoutineHandle& h);
    void stopAllOf(Component& host);
    bool running(const RoutineHandle& h) const;
    // True when the slot of `h` is hosted by `host` (whatever its generation).
    bool hostedBy(const RoutineHandle& h, const Component& host) const;
    size_t runningCount() const { return liveCount_; }

    // Frame loop: step 6 (time waits, next frame, polled conditions) and step 3.
    void resumeDue();
    void resumeFixedStep();

    // Parking the coroutine that is being resumed (the innermost of a chain of children).
    void parkGameTime(std::coroutine_handle<> h, double seconds);
    void parkRealtime(std::coroutine_handle<> h, double seconds);
    void parkNextFrame(std::coroutine_handle<> h);
    void parkFixedStep(std::coroutine_handle<> h);
    void parkUntil(std::coroutine_handle<> h, std::function<bool()> ready);

private:
    enum class Wait : uint8_t { None, GameTime, Realtime, NextFrame, FixedStep, Until };
    struct Slot {
        Routine root;
        Component* host = nullptr;
        uint32_t hostPos = 0;             // where this slot sits in host->routines_
        std::coroutine_handle<> waiting;  // innermost suspended coroutine
        uint64_t waitTicket = 0;          // 0 = not parked
        uint32_t generation = 0;
        Wait wait = Wait::None;
        bool alive = false;
        bool onStack = false;        // being resumed right now
        bool stopRequested = false;  // stop once it next suspends
    };
    struct Timer {
        double due;
        uint64_t ticket;
        uint32_t slot;
        int frame;  // frame in which it was parked: never resumed in that same frame
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const {
            return a.due != b.due ? a.due > b.due : a.ticket > b.ticket;
        }
    };
    struct Parked {
        uint64_t ticket;
        uint32_t slot;
        int stamp;  // frame (or fixed step) in which it was parked
        std::function<bool()> ready;
    };

    uint32_t allocSlot();
    void freeSlot(uint32_t index);
    void unlinkHost(uint32_t index);
    void resumeSlot(uint32_t index);
    void afterResume(uint32_t index);
    bool parkCurrent(std::coroutine_handle<> h, Wait kind, const char* what, uint64_t& ticket);
    bool isCurrent(uint32_t index, uint64_t ticket) const;
    void resumeTimers(std::vector<Timer>& heap, double now);
    void resumeParked(std::vector<Parked>& list, std::vector<Parked>& scratch, int stamp);
    void dropStaleTimers();

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Timer> gameTimers_;
    std::vector<Timer> realTimers_;
    std::vector<Timer> deferredTimers_;
    std::vector<Parked> nextFrame_;
    std::vector<Parked> until_;
    std::vector<Parked> fixed_;
    std::vector<Parked> scratch_;
    uint64_t nextTicket_ = 1;
    size_t staleTimers_ = 0;
    size_t liveCount_ = 0;
    int fixedStepCount_ = 0;
    int32_t current_ = -1;  // slot being resumed
};

}  // namespace cf::detail
