/*
 * Runs started routines out of reusable slots and resumes each one when its wait is over. While a
 * coroutine runs, `current_` names its slot; the awaitable it reaches calls a park method, which
 * stores the innermost handle and a fresh ticket in the slot and queues an entry carrying the same
 * ticket. The frame loop drains those queues through `resumeDue` and `resumeFixedStep`, skipping
 * entries whose ticket no longer matches the slot. Stopping a routine therefore only has to free
 * its slot, and its queue entry dies later. Code that runs a coroutine must not keep a `Slot&`
 * across the resume, since nested starts can reallocate `slots_`.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace cf::detail {

namespace {
// The host is null once a stop has unlinked a routine that was still running.
std::string hostLabel(const Component* host) {
    if (!host) return "a stopped routine";
    return "a routine of " + host->typeName() + " on '" + host->name() + "'";
}

// An exception_ptr can only be inspected by rethrowing it. It must not be null, which the caller
// checks first.
std::string describeError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Stale entries are rare; rebuilding only pays once they outnumber the live ones.
constexpr size_t kStaleRebuildMinimum = 1024;
// Wait lengths arrive as floats (0.3f is a hair above 0.3): a timer within a microsecond of
// now counts as due, or it would overrun by a whole frame.
constexpr double kTimerSlack = 1e-6;
}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    // Frame destructors may call back (stopCoroutine on a dying host): take the frames out of
    // the bookkeeping first, then let them go.
    std::vector<Routine> frames;
    // Hosts keep slot indices, so their lists are emptied too. `frames` is destroyed at the
    // closing brace, before the members, and by then `slots_` is empty and `running()` answers
    // false for any handle a destructor passes in.
    for (Slot& s : slots_) {
        if (s.host) {
            auto& list = s.host->routines_;
            list.clear();
        }
        s.host = nullptr;
        s.alive = false;
        frames.push_back(std::move(s.root));
    }
    slots_.clear();
    liveCount_ = 0;
}

RoutineHandle RoutineScheduler::start(Component& host, Routine r) {
    if (!r.valid() || r.done()) {
        logError("startCoroutine on " + host.typeName() + " of '" + host.name() + "' was given an empty routine");
        return {};
    }
    // Allocate before taking the reference: `allocSlot` may grow `slots_` and move every slot.
    const uint32_t index = allocSlot();
    Slot& s = slots_[index];
    s.root = std::move(r);
    s.host = &host;
    s.alive = true;
    s.waiting = s.root.handle();
    s.hostPos = static_cast<uint32_t>(host.routines_.size());
    host.routines_.push_back(index);
    ++liveCount_;
    // Built before the resume, because the routine may finish in its first run and free the slot.
    // The caller then gets a valid handle that is no longer running.
    const RoutineHandle handle(index, s.generation);
    resumeSlot(index);
    return handle;
}

uint32_t RoutineScheduler::allocSlot() {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    // Reuse changes the generation, so old handles stop matching: a handle to slot 3, generation
    // 1, is dead once slot 3 is handed out again as generation 2.
    if (++s.generation == 0) s.generation = 1;  // 0 marks a handle that never started
    s.wait = Wait::None;
    s.waitTicket = 0;
    s.stopRequested = false;
    s.onStack = false;
    return index;
}

void RoutineScheduler::unlinkHost(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.host) return;
    // Each slot knows its place in the host's list, so taking one out is a swap with the last
    // one: stopping all of a host's routines stays linear in their number.
    auto& list = s.host->routines_;
    const uint32_t pos = s.hostPos;
    // With the list [4, 7, 9], removing slot 4 puts 9 in its place, records position 0 for slot 9
    // and leaves [9, 7]. When the slot is itself the last one, it is simply written over itself
    // and popped.
    if (pos < list.size() && list[pos] == index) {
        const uint32_t moved = list.back();
        list[pos] = moved;
        slots_[moved].hostPos = pos;
        list.pop_back();
    }
    s.host = nullptr;
}

void RoutineScheduler::freeSlot(uint32_t index) {
    unlinkHost(index);
    Slot& s = slots_[index];
    // The slot's heap entry stays behind and is counted as stale. `resumeSlot` resets `wait`
    // before running, so a routine that ends after its timer fired is not counted.
    if (s.wait == Wait::GameTime || s.wait == Wait::Realtime) ++staleTimers_;
    s.alive = false;
    s.stopRequested = false;
    s.onStack = false;
    s.wait = Wait::None;
    s.waitTicket = 0;
    s.waiting = {};
    Routine dying = std::move(s.root);
    freeSlots_.push_back(index);
    --liveCount_;
    dropStaleTimers();
    // `dying` goes here, after the slot is consistent: its locals' destructors may use the
    // scheduler again.
}

// A coroutine that is executing cannot have its frame destroyed, so it is only flagged, and
// `afterResume` frees it once it suspends or ends. The host link is cut at once because the host
// may be gone by then.
void RoutineScheduler::stop(const RoutineHandle& h) {
    if (!running(h)) return;
    Slot& s = slots_[h.slot()];
    if (s.onStack) {
        s.stopRequested = true;
        unlinkHost(h.slot());
    } else {
        freeSlot(h.slot());
    }
}

void RoutineScheduler::stopAllOf(Component& host) {
    // Both branches take the slot out of the host's list, which makes the loop advance. The list
    // is read afresh each time, as destructors of a freed frame may change it.
    while (!host.routines_.empty()) {
        const uint32_t index = host.routines_.back();
        Slot& s = slots_[index];
        if (s.onStack) {
            s.stopRequested = true;
            unlinkHost(index);
        } else {
            freeSlot(index);
        }
    }
}

// A stale handle can pass this test if its slot was reused by the same host; `stop` then rejects
// it by generation.
bool RoutineScheduler::hostedBy(const RoutineHandle& h, const Component& host) const {
    return h.valid() && h.slot() < slots_.size() && slots_[h.slot()].host == &host;
}

bool RoutineScheduler::running(const RoutineHandle& h) const {
    if (!h.valid() || h.slot() >= slots_.size()) return false;
    const Slot& s = slots_[h.slot()];
    return s.alive && !s.stopRequested && s.generation == h.generation();
}

void RoutineScheduler::resumeSlot(uint32_t index) {
    Slot& s = slots_[index];
    // This may be a child's handle rather than the root's. Taking it out and clearing the wait
    // first means that whatever `afterResume` finds was set by this run.
    std::coroutine_handle<> h = std::exchange(s.waiting, {});
    s.wait = Wait::None;
    s.waitTicket = 0;
    s.onStack = true;
    // Resumes nest when a routine starts another: `current_` goes from 0 to 1 and back to 0, so
    // the outer routine's next wait is parked in its own slot.
    const int32_t previous = current_;
    current_ = static_cast<int32_t>(index);
    h.resume();  // exceptions stay inside the frame (promise_type::unhandled_exception)
    current_ = previous;
    afterResume(index);
}

void RoutineScheduler::afterResume(uint32_t index) {
    Slot& s = slots_[index];  // re-read: routines started meanwhile may have grown slots_
    s.onStack = false;
    // Completion is tested before the stop flag, so a routine that was stopped and then threw
    // still gets its error logged. The root's promise suffices, since a child's exception arrives
    // there through its parents.
    if (s.root.done()) {
        if (const auto& error = s.root.handle().promise().error)
            logError(hostLabel(s.host) + " failed: " + describeError(error));
        freeSlot(index);
    } else if (s.stopRequested) {
        freeSlot(index);
    } else if (s.wait == Wait::None) {
        logError(hostLabel(s.host) + " suspended on something the engine does not resume; it is stopped");
        freeSlot(index);
    }
}

// On false the caller must queue nothing. Tickets start at 1, so a slot's 0 matches no entry.
bool RoutineScheduler::parkCurrent(std::coroutine_handle<> h, Wait kind, const char* what, uint64_t& ticket) {
    if (current_ < 0) {
        logError(std::string(what) + " awaited outside a routine started with startCoroutine; it will not resume");
        return false;
    }
    Slot& s = slots_[static_cast<uint32_t>(current_)];
    if (s.stopRequested) return false;  // the slot goes as soon as the resume returns
    s.waiting = h;
    s.wait = kind;
    s.waitTicket = ticket = nextTicket_++;
    return true;
}

bool RoutineScheduler::isCurrent(uint32_t index, uint64_t ticket) const {
    const Slot& s = slots_[index];
    return s.alive && !s.stopRequested && s.waitTicket == ticket;
}

// A negative wait counts as zero. `TimerLater` puts the earliest due time at the heap's front, and
// equal times come out in parking order.
void RoutineScheduler::parkGameTime(std::coroutine_handle<> h, double seconds) {
    uint64_t ticket = 0;
    if (!parkCurrent(h, Wait::GameTime, "waitSeconds", ticket)) return;
    const double due = Time::timeAsDouble() + std::max(0.0, seconds);
    gameTimers_.push_back(Timer{due, ticket, static_cast<uint32_t>(current_), Time::frameCount()});
    std::push_heap(gameTimers_.begin(), gameTimers_.end(), TimerLater{});
}

void RoutineScheduler::parkRealtime(std::coroutine_handle<> h, double seconds) {
    uint64_t ticket = 0;
    if (!parkCurrent(h, Wait::Realtime, "waitRealtime", ticket)) return;
    const double due = Time::realtimeSinceStartup() + std::max(0.0, seconds);
    realTimers_.push_back(Timer{due, ticket, static_cast<uint32_t>(current_), Time::frameCount()});
    std::push_heap(realTimers_.begin(), realTimers_.end(), TimerLater{});
}

void RoutineScheduler::parkNextFrame(std::coroutine_handle<> h) {
    uint64_t ticket = 0;
    if (!parkCurrent(h, Wait::NextFrame, "nextFrame", ticket)) return;
    nextFrame_.push_back(Parked{ticket, static_cast<uint32_t>(current_), Time::frameCount(), {}});
}

void RoutineScheduler::parkFixedStep(std::coroutine_handle<> h) {
    uint64_t ticket = 0;
    if (!parkCurrent(h, Wait::FixedStep, "waitFixedStep", ticket)) return;
    // Stamped with the step count, not the frame, because one frame may hold several fixed steps.
    // Parked at count 4, it resumes when the count becomes 5; parked again there, it waits for 6.
    fixed_.push_back(Parked{ticket, static_cast<uint32_t>(current_), fixedStepCount_, {}});
}

void RoutineScheduler::parkUntil(std::coroutine_handle<> h, std::function<bool()> ready) {
    uint64_t ticket = 0;
    if (!parkCurrent(h, Wait::Until, "waitUntil", ticket)) return;
    until_.push_back(Parked{ticket, static_cast<uint32_t>(current_), Time::frameCount(), std::move(ready)});
}

// Conditions come last, so they see what the other routines did in this frame. The calls run one
// after another and can share `scratch_`.
void RoutineScheduler::resumeDue() {
    resumeTimers(gameTimers_, Time::timeAsDouble());
    resumeTimers(realTimers_, Time::realtimeSinceStartup());
    const int frame = Time::frameCount();
    resumeParked(nextFrame_, scratch_, frame);
    resumeParked(until_, scratch_, frame);
}

void RoutineScheduler::resumeFixedStep() {
    ++fixedStepCount_;
    resumeParked(fixed_, scratch_, fixedStepCount_);
}

void RoutineScheduler::resumeTimers(std::vector<Timer>& heap, double now) {
    const int frame = Time::frameCount();
    while (!heap.empty() && heap.front().due <= now + kTimerSlack) {
        std::pop_heap(heap.begin(), heap.end(), TimerLater{});
        const Timer t = heap.back();
        heap.pop_back();
        if (!isCurrent(t.slot, t.ticket)) {
            // The count can already be zero: a rebuild resets it while a deferred timer that has
            // gone stale is still outside the heap.
            if (staleTimers_ > 0) --staleTimers_;
            continue;
        }
        // A wait begun in this frame ends in a later one, even when zero long.
        if (t.frame >= frame) {
            deferredTimers_.push_back(t);
            continue;
        }
        resumeSlot(t.slot);
    }
    // Put back only after the loop, which would otherwise pop the same due timer forever. A zero
    // wait parked in frame 7 is set aside here and resumes in frame 8.
    for (const Timer& t : deferredTimers_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), TimerLater{});
    }
    deferredTimers_.clear();
}

void RoutineScheduler::resumeParked(std::vector<Parked>& list, std::vector<Parked>& scratch, int stamp) {
    if (list.empty()) return;
    scratch.clear();
    std::swap(list, scratch);  // waits parked while we resume land in `list` for next time
    for (Parked& p : scratch) {
        if (!isCurrent(p.slot, p.ticket)) continue;
        if (p.stamp >= stamp) {
            list.push_back(std::move(p));
            continue;
        }
        if (p.ready) {
            bool ready = false;
            try {
                ready = p.ready();
            } catch (const std::exception& e) {
                // The coroutine is not resumed with this exception, so a try block around its wait
                // does not see it; the whole routine is dropped.
                logError(hostLabel(slots_[p.slot].host) + " failed in its wait condition: " + e.what());
                freeSlot(p.slot);
                continue;
            } catch (...) {
                logError(hostLabel(slots_[p.slot].host) + " failed in its wait condition");
                freeSlot(p.slot);
                continue;
            }
            if (!ready) {
                list.push_back(std::move(p));
                continue;
            }
        }
        resumeSlot(p.slot);
    }
    scratch.clear();
}

void RoutineScheduler::dropStaleTimers() {
    const size_t total = gameTimers_.size() + realTimers_.size();
    // With 1024 stale entries a total of 2000 triggers a rebuild, while 3000 does not. Removal
    // breaks the heap order, hence the `make_heap`.
    if (staleTimers_ < kStaleRebuildMinimum || staleTimers_ * 2 < total) return;
    auto stale = [this](const Timer& t) { return !isCurrent(t.slot, t.ticket); };
    for (auto* heap : {&gameTimers_, &realTimers_}) {
        heap->erase(std::remove_if(heap->begin(), heap->end(), stale), heap->end());
        std::make_heap(heap->begin(), heap->end(), TimerLater{});
    }
    staleTimers_ = 0;
}

}  // namespace cf::detail
