#pragma once
// The live components of one type (enabled, on an active object) for code that wants them
// every frame — the renderer's cameras, lights and particle systems — without a search of
// every loaded object. Components join in onEnable and leave in onDisable and their destructor.
// The list keeps the order a search of the loaded scenes gives (scene order, then component
// order), so whatever is drawn or picked in that order stays the same; that order is worked
// out again only after someone joined or left, or a member moved to the persistent set.
#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"

namespace cf {

template <class T>
class ComponentRegistry {
public:
    void join(T& c) {
        if (std::find(members_.begin(), members_.end(), &c) != members_.end()) return;
        members_.push_back(&c);
        dirty_ = true;
    }
    void leave(T& c) {
        const auto it = std::find(members_.begin(), members_.end(), &c);
        if (it == members_.end()) return;
        members_.erase(it);
        dirty_ = true;
    }

    // Members that are active and enabled now, in scene order.
    const std::vector<T*>& live() {
        if (!dirty_)
            for (std::size_t i = 0; i < ordered_.size() && !dirty_; ++i)
                dirty_ = &ordered_[i]->gameObject().scene() != scenes_[i];
        if (dirty_) reorder();
        current_.clear();
        for (T* c : ordered_)
            if (c->isActiveAndEnabled()) current_.push_back(c);
        return current_;
    }

private:
    void reorder() {
        ordered_.clear();
        scenes_.clear();
        if (!members_.empty())
            for (T* c : GameObject::findObjectsOfType<T>())
                if (std::find(members_.begin(), members_.end(), c) != members_.end()) {
                    ordered_.push_back(c);
                    scenes_.push_back(&c->gameObject().scene());
                }
        dirty_ = false;
    }

    std::vector<T*> members_;
    std::vector<T*> ordered_;
    std::vector<const Scene*> scenes_;
    std::vector<T*> current_;
    bool dirty_ = false;
};

}  // namespace cf
