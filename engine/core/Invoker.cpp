/*
 * Runs component methods and delayed destructions once game time reaches their due time. invoke
 * and destroyLater file a Call in calls_ under a new id and push an entry onto heap_ through
 * schedule; calls_ decides what is pending, the heap only gives the order. A component lists its
 * own ids in invokes_, so cancelling and querying look at that component's calls alone, and both
 * records must change together.
 */
#include "engine/core/Invoker.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace cf::detail {

Invoker::Invoker() = default;
Invoker::~Invoker() = default;

// A fresh ticket makes an older heap entry of the same id stale. It also breaks ties, so calls
// with equal due times run in the order they were scheduled.
void Invoker::schedule(uint64_t id, Call& call, double due) {
    call.ticket = nextTicket_++;
    heap_.push_back(Entry{due, id, call.ticket});
    std::push_heap(heap_.begin(), heap_.end(), EntryLater{});
}

// The name is looked up now, so a misspelled one fails here and not when it falls due. A negative
// delay counts as zero.
void Invoker::invoke(Component& c, std::string_view method, double delay, double repeat) {
    if (c.isDestroyed()) return;
    if (!c.typeInfo().methodOverloads(method)) {
        logError("Invoke: " + c.typeName() + " on '" + c.name() + "' has no method '" + std::string(method) + "'");
        return;
    }
    const uint64_t id = nextId_++;
    Call& call = calls_[id];
    call.component = &c;
    call.method = std::string(method);
    call.repeat = repeat > 0 ? repeat : 0;
    c.invokes_.push_back(id);
    schedule(id, call, Time::timeAsDouble() + std::max(0.0, delay));
}

void Invoker::destroyLater(Object& target, double delay) {
    const uint64_t id = nextId_++;
    Call& call = calls_[id];
    // component stays null, which marks a destruction. No component lists the id, so cancel and
    // cancelAll do not reach it.
    call.target = Ref<Object>(&target);
    schedule(id, call, Time::timeAsDouble() + std::max(0.0, delay));
}

void Invoker::forget(Component& c, uint64_t id) {
    auto& ids = c.invokes_;
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it != ids.end()) ids.erase(it);
}

void Invoker::cancelAll(Component& c) {
    for (uint64_t id : c.invokes_) calls_.erase(id);
    c.invokes_.clear();
}

void Invoker::cancel(Component& c, std::string_view method) {
    auto& ids = c.invokes_;
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](uint64_t id) {
                                 auto it = calls_.find(id);
                                 if (it == calls_.end() || it->second.method != method) return false;
                                 calls_.erase(it);
                                 return true;
                             }),
              ids.end());
}

bool Invoker::isInvoking(const Component& c, std::string_view method) const {
    for (uint64_t id : c.invokes_) {
        auto it = calls_.find(id);
        if (it != calls_.end() && it->second.method == method) return true;
    }
    return false;
}

void Invoker::runDue() {
    // Delays arrive as floats; within a microsecond counts as due (see the routine timers).
    const double now = Time::timeAsDouble() + 1e-6;
    // Calls scheduled while this pass runs (repeats included) wait for a later frame, so a
    // zero-rate repeat cannot spin the frame.
    const uint64_t passTicket = nextTicket_;
    while (!heap_.empty() && heap_.front().due <= now) {
        std::pop_heap(heap_.begin(), heap_.end(), EntryLater{});
        const Entry e = heap_.back();
        heap_.pop_back();
        auto it = calls_.find(e.id);
        if (it == calls_.end() || it->second.ticket != e.ticket) continue;
        if (e.ticket >= passTicket) {
            // Set aside, not pushed back: an entry that is already due would surface again and the
            // loop would not end.
            deferred_.push_back(e);
            continue;
        }
        Call& call = it->second;
        if (!call.component) {
            Ref<Object> target = std::move(call.target);
            calls_.erase(it);
            if (Object* o = target.get()) GameObject::destroy(*o);
            continue;
        }
        Component& c = *call.component;
        std::string method;
        // Bookkeeping comes before the call, so the method can cancel its own repeat or invoke
        // itself again. The name is taken out because a cancel frees the Call. The next due time
        // counts from the planned one: 0.1 plus 0.2 gives 0.3 even if the frame ran at 0.15.
        if (call.repeat > 0) {
            method = call.method;
            schedule(e.id, call, e.due + call.repeat);
        } else {
            method = std::move(call.method);
            calls_.erase(it);
            forget(c, e.id);
        }
        c.callMethod(method, Arg{});
    }
    for (const Entry& e : deferred_) {
        heap_.push_back(e);
        std::push_heap(heap_.begin(), heap_.end(), EntryLater{});
    }
    deferred_.clear();
}

}  // namespace cf::detail
