#pragma once
// Who takes part in which frame phase, and the transitions between awake, enabled, started
// and destroyed. The scene loader and instantiate build objects dormant (not active in the
// hierarchy, so nothing wakes while fields are filled in) and then call refreshActivation
// on each new root, which wakes the whole tree at once.
#include <exception>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/Ref.h"

namespace cf {
class Engine;
class GameObject;
class Object;
class Scene;
}  // namespace cf

namespace cf::detail {

class Lifecycle {
public:
    explicit Lifecycle(Engine& engine);
    ~Lifecycle();
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // A component was just attached to its object: wakes it when the object is active.
    void componentAttached(Component& c);
    void setComponentEnabled(Component& c, bool on);
    // Recomputes `go`'s active-in-hierarchy state from its own flag and its parent, waking or
    // disabling the subtree whose state flips (after setActive, setParent, or building).
    void refreshActivation(GameObject& go);
    // A freshly built scene: the flags of every tree first, then awake/onEnable for every
    // component of every active object, roots in the given order, parents before children.
    static void activateLoaded(const std::vector<GameObject*>& roots);

    // Frame phases.
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();

    // Marks for this frame's sweep; the object leaves every phase at once.
    void requestDestroy(Object& o);
    // Step 9: onDisable, then onDestroy, parents before children, then the objects go.
    void sweep();
    // destroyImmediate: the same teardown, now.
    void destroyNow(Object& o);
    // Every object of `scene` at once (scene loads, engine teardown).
    void destroySceneNow(Scene& scene);
    // Called from ~Component: drops every reference the phases hold.
    void forget(Component& c);

    size_t updateCount() const { return update_.size(); }
    size_t pendingStarts() const { return start_.size(); }

private:
    void wake(Component& c);
    void enable(Component& c);
    void disable(Component& c);
    void joinPhases(Component& c);
    void leavePhases(Component& c);
    void leaveForDestruction(Component& c);
    void markTree(GameObject& go);
    void collectFlipping(GameObject& go, bool active, std::vector<Ref<GameObject>>& out);
    void notifyActivation(GameObject& go, bool active);
    void runActivation(const std::vector<Ref<GameObject>>& flipped, bool active);
    void teardown(Object& o);
    void teardownTree(GameObject& root);
    void teardownComponent(Component& c);
    bool beingTornDown(const Object& o) const;
    void noteScene(Scene& s);
    void buryDead();

    template <class Fn>
    void guarded(Component& c, const char* phase, Fn&& fn);
    static void reportPhaseError(Component* c, const char* phase, const std::exception_ptr& e);

    Engine& engine_;
    ComponentList update_{0};
    ComponentList fixed_{1};
    ComponentList late_{2};
    ComponentList start_{3};
    std::vector<Ref<Object>> pending_;
    std::vector<Ref<Object>> sweeping_;
    std::vector<const Object*> tearing_;
    std::vector<Scene*> touchedScenes_;
};

}  // namespace cf::detail
