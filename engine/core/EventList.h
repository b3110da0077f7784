#pragma once
// A list of calls fired together: a button's click listeners, a trigger's `trigFunction`, a
// cutscene's `afterCutscene`. Persistent calls come from scene files (target component,
// method name, optional constant argument); listeners are added in code.
//
// Scene form: "onClick": [ { "target": "ui", "component": "gameUIController",
//                            "method": "pauseButton", "arg": 3 } ]
// ("component" may be left out: the first component of the target whose table has the
// method is used; "arg" may be an int, float, bool, string or {"ref": id}).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Ref.h"

namespace cf {

class Component;
class FieldCopyContext;
class EventList;
void copyFieldValue(EventList& dst, const EventList& src, const FieldCopyContext& ctx);

class EventList {
public:
    struct PersistentCall {
        Ref<Component> target;
        std::string method;
        Arg arg;  // std::monostate: no argument
    };
    using ListenerId = std::uint64_t;

    void addPersistentCall(Component& target, std::string method, Arg arg = {});
    void clearPersistentCalls() { calls_.clear(); }
    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }

    ListenerId addListener(std::function<void()> fn);
    void removeListener(ListenerId id);
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    bool empty() const { return calls_.empty() && listeners_.empty(); }

    // Persistent calls in order, then listeners in the order they were added. A call whose
    // target is gone is skipped; an unknown method or a throwing listener is an error line and
    // the rest still run. Lists changed by a call take effect at the next invoke.
    void invoke() const;

private:
    friend void copyFieldValue(EventList&, const EventList&, const FieldCopyContext&);
    std::vector<PersistentCall> calls_;
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace cf
