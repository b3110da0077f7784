#pragma once
// The live components of one type (enabled, on an active object) for code that wants them
// every frame — the renderer's cameras, lights and particle systems — without a search of
// every loaded object. Components join in onEnable and leave in onDisable and their destructor.
// The list keeps the order a search of the loaded scenes gives (scene order, then component
// order), so whatever is drawn or picked in that order stays the same; that order is worked
// out again only after someone joined or left, or a member moved to the persistent set.
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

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
    // Where each member comes in the search: its scene (the active one first), its object's
    // place in that scene's list, its own place on the object. Looking up the few members is
    // cheaper than testing every object of the level for the type.
    void reorder() {
        ordered_.clear();
        scenes_.clear();
        keyed_.clear();
        if (!members_.empty()) {
            SceneManager& scenes = Engine::current().scenes();
            const Scene* loaded[2] = {&scenes.activeScene(), &scenes.persistentScene()};
            for (T* c : members_) {
                const GameObject& go = c->gameObject();
                if (!go.activeInHierarchy()) continue;
                const Scene* scene = &go.scene();
                const size_t s = scene == loaded[0] ? 0 : scene == loaded[1] ? 1 : 2;
                if (s == 2) continue;
                const auto& objects = scene->objects();
                const auto at = std::find_if(objects.begin(), objects.end(),
                                             [&](const std::unique_ptr<GameObject>& o) { return o.get() == &go; });
                if (at == objects.end() || !go.slot()->ptr) continue;
                const auto& components = go.components();
                const auto own = std::find_if(components.begin(), components.end(),
                                              [&](const std::unique_ptr<Component>& k) { return k.get() == c; });
                keyed_.push_back({s, static_cast<size_t>(at - objects.begin()),
                                  static_cast<size_t>(own - components.begin()), c});
            }
            std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& a, const Keyed& b) {
                return a.scene != b.scene ? a.scene < b.scene : a.object != b.object ? a.object < b.object : a.component < b.component;
            });
            for (const Keyed& k : keyed_) {
                ordered_.push_back(k.member);
                scenes_.push_back(&k.member->gameObject().scene());
            }
        }
        dirty_ = false;
    }

    struct Keyed {
        size_t scene, object, component;
        T* member;
    };
    std::vector<Keyed> keyed_;

    std::vector<T*> members_;
    std::vector<T*> ordered_;
    std::vector<const Scene*> scenes_;
    std::vector<T*> current_;
    bool dirty_ = false;
};

}  // namespace cf
