#pragma once
// Scheduled calls by method name in game time (invoke / invokeRepeating) and delayed
// destruction. Pending calls sit in a min-heap by due time; cancelled ones leave a stale
// heap entry that is skipped when it surfaces.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace cf {
class Component;
}

namespace cf::detail {

class Invoker {
public:
    Invoker();
    ~Invoker();
    Invoker(const Invoker&) = delete;
    Invoker& operator=(const Invoker&) = delete;

    // `repeat` <= 0 calls once.
    void invoke(Component& c, std::string_view method, double delay, double repeat);
    void cancelAll(Component& c);
    void cancel(Component& c, std::string_view method);
    bool isInvoking(const Component& c, std::string_view method) const;
    size_t pendingCount() const { return calls_.size(); }

    // Marks `target` for destruction once `delay` seconds of game time have passed.
    void destroyLater(Object& target, double delay);

    // Frame loop step 6: runs the calls that are due, each at most once per frame.
    void runDue();

private:
    struct Call {
        Component* component = nullptr;  // null for a delayed destruction
        Ref<Object> target;
        std::string method;
        double repeat = 0;
        uint64_t ticket = 0;
    };
    struct Entry {
        double due;
        uint64_t id;
        uint64_t ticket;
    };
    struct EntryLater {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.ticket > b.ticket;
        }
    };
    void schedule(uint64_t id, Call& call, double due);
    void forget(Component& c, uint64_t id);

    std::unordered_map<uint64_t, Call> calls_;
    std::vector<Entry> heap_;
    std::vector<Entry> deferred_;
    uint64_t nextId_ = 1;
    uint64_t nextTicket_ = 1;
};

}  // namespace cf::detail
