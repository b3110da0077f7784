#pragma once
// A frame phase's participants, in the order they joined. Removal leaves a hole (so a
// phase that is walking the list never shifts under its own feet); holes are squeezed out
// before the next walk. Each component remembers its position per list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace cf::detail {

class ComponentList {
public:
    explicit ComponentList(int which) : which_(which) {}

    bool contains(const Component& c) const { return c.listIndex_[which_] >= 0; }
    void add(Component& c) {
        if (contains(c)) return;
        c.listIndex_[which_] = static_cast<int32_t>(items_.size());
        items_.push_back(&c);
    }
    void remove(Component& c) {
        const int32_t i = c.listIndex_[which_];
        if (i < 0) return;
        items_[static_cast<size_t>(i)] = nullptr;
        c.listIndex_[which_] = -1;
        ++holes_;
    }
    size_t size() const { return items_.size() - holes_; }

    // Calls fn(component) for every entry present when the walk began and still present when
    // its turn comes. `onError(component, exception_ptr)` reports an escaping exception;
    // the walk goes on with the next entry.
    template <class Fn, class OnError>
    void walk(Fn&& fn, OnError&& onError) {
        squeeze();
        const size_t n = items_.size();
        size_t i = 0;
        while (i < n) {
            // One try around the whole run keeps the per-entry cost at a load, a test and
            // the virtual call.
            try {
                for (; i < n; ++i) {
                    // Components live scattered on their objects; fetching a few ahead hides
                    // most of the miss on each one's virtual table pointer.
                    if (i + kPrefetchAhead < n) __builtin_prefetch(items_[i + kPrefetchAhead]);
                    if (Component* c = items_[i]) fn(*c);
                }
            } catch (...) {
                onError(items_[i], std::current_exception());
                ++i;
            }
        }
    }

    // Takes out every entry present now (the start queue hands them over once).
    template <class Fn>
    void drainPresent(Fn&& fn) {
        squeeze();
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = items_[i];
            if (!c) continue;
            remove(*c);
            fn(*c);
        }
    }

private:
    static constexpr size_t kPrefetchAhead = 8;

    void squeeze() {
        if (holes_ == 0) return;
        size_t out = 0;
        for (Component* c : items_) {
            if (!c) continue;
            c->listIndex_[which_] = static_cast<int32_t>(out);
            items_[out++] = c;
        }
        items_.resize(out);
        holes_ = 0;
    }

    std::vector<Component*> items_;
    size_t holes_ = 0;
    int which_;
};

}  // namespace cf::detail
