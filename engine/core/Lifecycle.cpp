/*
 * Moves components between dormant, live and destroyed, and runs the callbacks that go with each
 * step. Activation sets the flags of a whole subtree first and then wakes or disables its
 * components; live ones wait in start_ until runStarts, then join the lists that the frame phases
 * walk. Destruction has two stages: requestDestroy marks objects and queues them in pending_, and
 * sweep tears them down, after which buryDead frees the game objects. Callbacks may re-enter this
 * code, so state is set before a callback and checked again after it.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <string>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace cf::detail {

namespace {
std::string label(const Component& c) { return c.typeName() + " on '" + c.name() + "'"; }

// Rethrowing recovers the type behind the exception_ptr; a thrown value that is not a
// std::exception has no text to show.
std::string what(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Destruction that keeps asking for more destruction gives up after this many rounds in one
// sweep; the rest goes at the next frame's sweep.
constexpr int kMaxSweepRounds = 64;
}  // namespace

Lifecycle::Lifecycle(Engine& engine) : engine_(engine) {}
Lifecycle::~Lifecycle() = default;

// c is null when the component is gone by the time its error is reported.
void Lifecycle::reportPhaseError(Component* c, const char* phase, const std::exception_ptr& e) {
    logError((c ? label(*c) : std::string("A destroyed component")) + ": " + phase + " threw: " + what(e));
}

// An exception ends the callback but not the transition: the caller goes on as if fn had returned.
// A component whose awake throws is still marked awoken and can still be enabled.
template <class Fn>
void Lifecycle::guarded(Component& c, const char* phase, Fn&& fn) {
    try {
        fn();
    } catch (...) {
        reportPhaseError(&c, phase, std::current_exception());
    }
}

// --- waking and enabling ---------------------------------------------------------------

void Lifecycle::componentAttached(Component& c) {
    if (c.gameObject_->activeInHierarchy_) wake(c);
}

void Lifecycle::wake(Component& c) {
    const GameObject& go = *c.gameObject_;
    if (!go.activeInHierarchy_ || c.isDestroyed()) return;
    if (!c.awoken_) {
        // Set before the call, so that a wake from inside awake cannot run it twice.
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
    }
    // awake may have disabled, deactivated or destroyed the component, or already enabled it, so
    // the conditions are read again.
    if (c.enabled_ && !c.live_ && go.activeInHierarchy_ && !c.isDestroyed()) enable(c);
}

// A component that has started goes straight back to its phases, a new one queues in start_.
// Joining comes before onEnable, so if the component disables itself there, disable takes it out
// again.
void Lifecycle::enable(Component& c) {
    c.live_ = true;
    if (c.started_) joinPhases(c);
    else start_.add(c);
    guarded(c, "onEnable", [&] { c.onEnable(); });
}

// live_ drops first, so callers that test it during onDisable do not disable twice. started_ is
// kept: start does not run again after a later enable. A component disabled before its start
// leaves the queue and is queued afresh by the next enable.
void Lifecycle::disable(Component& c) {
    c.live_ = false;
    leavePhases(c);
    start_.remove(c);
    guarded(c, "onDisable", [&] { c.onDisable(); });
}

void Lifecycle::joinPhases(Component& c) {
    if (c.isDestroyed()) return;
    const uint8_t bits = c.type_->callbacks;
    if (bits & kUpdateBit) update_.add(c);
    if (bits & kFixedUpdateBit) fixed_.add(c);
    if (bits & kLateUpdateBit) late_.add(c);
}

void Lifecycle::leavePhases(Component& c) {
    update_.remove(c);
    fixed_.remove(c);
    late_.remove(c);
}

void Lifecycle::setComponentEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    // Before its first activation the flag is all there is; waking reads it.
    if (!c.awoken_ || !c.gameObject_ || !c.gameObject_->activeInHierarchy_) return;
    if (on && !c.live_ && !c.isDestroyed()) enable(c);
    else if (!on && c.live_) disable(c);
}

// --- activation ------------------------------------------------------------------------

void Lifecycle::collectFlipping(GameObject& go, bool active, std::vector<Ref<GameObject>>& out) {
    go.activeInHierarchy_ = active;
    out.emplace_back(&go);
    for (Transform* child : go.transform_->children_) {
        GameObject& c = *child->gameObject_;
        // A child whose state stays as it is gets skipped with everything below it. If the parent
        // turns on but the child's own flag is off, want is false, which the child already has.
        const bool want = active && c.activeSelf_;
        if (c.activeInHierarchy_ != want) collectFlipping(c, want, out);
    }
}

void Lifecycle::notifyActivation(GameObject& go, bool active) {
    const auto& systems = engine_.systems();
    for (size_t i = 0; i < systems.size(); ++i) {
        try {
            systems[i]->objectActivationChanged(go, active);
        } catch (const std::exception& e) {
            logError(std::string("An engine system failed on the activation of '") + go.name() + "': " + e.what());
        }
    }
}

void Lifecycle::refreshActivation(GameObject& go) {
    const GameObject* parent = go.parentObject();
    const bool want = go.activeSelf_ && (!parent || parent->activeInHierarchy_) && !go.isDestroyed();
    if (want == go.activeInHierarchy_) return;

    // Flags first for the whole subtree, so that callbacks see a consistent hierarchy;
    // then the callbacks, parents before children, in component order.
    std::vector<Ref<GameObject>> flipped;
    collectFlipping(go, want, flipped);
    runActivation(flipped, want);
}

void Lifecycle::activateLoaded(const std::vector<GameObject*>& roots) {
    Lifecycle& self = Engine::current().lifecycle();
    std::vector<Ref<GameObject>> flipped;
    // Collecting over all roots before the first callback lets an awake in the first tree see the
    // later trees already active.
    for (GameObject* root : roots) {
        if (!root) continue;
        const GameObject* parent = root->parentObject();
        const bool want = root->activeSelf_ && (!parent || parent->activeInHierarchy_) && !root->isDestroyed();
        if (want != root->activeInHierarchy_) self.collectFlipping(*root, want, flipped);
    }
    // Built trees only ever turn on, but a root given twice or already awake is harmless.
    self.runActivation(flipped, true);
}

void Lifecycle::runActivation(const std::vector<Ref<GameObject>>& flipped, bool want) {
    for (const Ref<GameObject>& ref : flipped) {
        GameObject* obj = ref.get();
        if (!obj || obj->activeInHierarchy_ != want) continue;  // changed again by a callback
        notifyActivation(*obj, want);
        // Indexed because a callback may add components to this object; the check below stops the
        // loop when one flips the object back.
        for (size_t i = 0; i < obj->components_.size(); ++i) {
            if (obj->activeInHierarchy_ != want) break;
            Component& c = *obj->components_[i];
            if (want) {
                wake(c);
            } else {
                if (c.live_) disable(c);
                engine_.routines().stopAllOf(c);  // deactivation stops routines, disabling does not
            }
        }
    }
}

// --- phases ----------------------------------------------------------------------------

void Lifecycle::runStarts() {
    start_.drainPresent([this](Component& c) {
        if (!c.live_ || c.started_) return;
        // Set before start, so that a component disabled and enabled again inside start is not
        // queued a second time.
        c.started_ = true;
        guarded(c, "start", [&] { c.start(); });
        // Phases are joined only after start, and not at all if start switched the component off.
        if (c.live_) joinPhases(c);
    });
}

void Lifecycle::runFixedUpdate() {
    fixed_.walk([](Component& c) { c.fixedUpdate(); },
                [](Component* c, const std::exception_ptr& e) { reportPhaseError(c, "fixedUpdate", e); });
}

void Lifecycle::runUpdate() {
    update_.walk([](Component& c) { c.update(); },
                 [](Component* c, const std::exception_ptr& e) { reportPhaseError(c, "update", e); });
}

void Lifecycle::runLateUpdate() {
    late_.walk([](Component& c) { c.lateUpdate(); },
               [](Component* c, const std::exception_ptr& e) { reportPhaseError(c, "lateUpdate", e); });
}

// --- destruction -----------------------------------------------------------------------

void Lifecycle::leaveForDestruction(Component& c) {
    // Runs at the request and again after the teardown callbacks, so that whatever onDisable or
    // onDestroy started on the component is dropped too.
    ObjectAccess::markDestroyRequested(c);
    leavePhases(c);
    start_.remove(c);
    engine_.routines().stopAllOf(c);
    engine_.invoker().cancelAll(c);
}

// The whole subtree counts as destroyed at once, not from the sweep on. Children already marked
// are skipped, since their own request went through the tree below them.
void Lifecycle::markTree(GameObject& go) {
    ObjectAccess::markDestroyRequested(go);
    for (const auto& c : go.components_) leaveForDestruction(*c);
    pending_.emplace_back(&go);
    for (Transform* child : go.transform_->children_)
        if (!child->gameObject_->isDestroyed()) markTree(*child->gameObject_);
}

void Lifecycle::requestDestroy(Object& o) {
    if (o.isDestroyed()) return;
    if (dynamic_cast<Transform*>(&o)) {
        logError("A Transform cannot be destroyed on its own; destroy its GameObject ('" + o.name() + "')");
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&o)) {
        markTree(*go);
    } else {
        leaveForDestruction(static_cast<Component&>(o));
        pending_.emplace_back(&o);
    }
}

void Lifecycle::sweep() {
    for (int round = 0; !pending_.empty(); ++round) {
        if (round == kMaxSweepRounds) {
            logError("Destruction keeps requesting more destruction; the rest goes at the next frame");
            break;
        }
        sweeping_.clear();
        // Swapping lets requests made by callbacks collect in pending_ for the next round while
        // sweeping_ is being walked.
        std::swap(sweeping_, pending_);
        // A Ref is null when an earlier teardown in this round took the object, as happens to the
        // children of a destroyed root.
        for (const Ref<Object>& ref : sweeping_)
            if (Object* o = ref.get()) teardown(*o);
        sweeping_.clear();
    }
    buryDead();
}

// An object already marked by requestDestroy is still torn down here; its entry in pending_ then
// resolves to null at the sweep.
void Lifecycle::destroyNow(Object& o) {
    if (beingTornDown(o)) return;
    if (dynamic_cast<Transform*>(&o)) {
        logError("A Transform cannot be destroyed on its own; destroy its GameObject ('" + o.name() + "')");
        return;
    }
    teardown(o);
    buryDead();
}

void Lifecycle::destroySceneNow(Scene& scene) {
    // Roots first-to-last; each takes its children along.
    std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
    for (const Ref<GameObject>& r : roots)
        if (GameObject* go = r.get()) teardown(*go);
    // Objects that are somehow not under a root (half-built trees) go as well.
    std::vector<Ref<GameObject>> rest;
    // A null slot pointer means the object was torn down above and only waits to be freed.
    for (const auto& go : scene.objects_)
        if (go->slot()->ptr) rest.emplace_back(go.get());
    for (const Ref<GameObject>& r : rest)
        if (GameObject* go = r.get()) teardown(*go);
    buryDead();
}

// True when o itself, its object or an ancestor is on the tearing_ stack. If a callback in a tree
// rooted at P destroys P's child, the walk up from the child meets P and the request is dropped.
// Destroying a parent of P is not caught here and goes through as a nested teardown.
bool Lifecycle::beingTornDown(const Object& o) const {
    const Object* probe = &o;
    if (auto* c = dynamic_cast<const Component*>(&o); c && c->gameObject_) {
        if (std::find(tearing_.begin(), tearing_.end(), probe) != tearing_.end()) return true;
        probe = c->gameObject_;
    }
    for (auto* go = dynamic_cast<const GameObject*>(probe); go; go = go->parentObject())
        if (std::find(tearing_.begin(), tearing_.end(), go) != tearing_.end()) return true;
    return false;
}

void Lifecycle::teardown(Object& o) {
    if (beingTornDown(o)) return;
    tearing_.push_back(&o);
    if (auto* go = dynamic_cast<GameObject*>(&o)) teardownTree(*go);
    else teardownComponent(static_cast<Component&>(o));
    tearing_.pop_back();
}

void Lifecycle::teardownTree(GameObject& root) {
    std::vector<Ref<GameObject>> tree;
    {
        std::vector<GameObject*> stack{&root};
        while (!stack.empty()) {
            GameObject* go = stack.back();
            stack.pop_back();
            tree.emplace_back(go);
            const auto& kids = go->transform_->children_;
            // Pushed in reverse, so that children pop in their own order: with children A and B, B
            // goes on first and A is visited first.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject_);
        }
    }
    // onDisable runs over the whole tree before the first onDestroy. A callback may tear down part
    // of the tree or a parent of it, so the Refs are resolved again in each pass.
    for (const auto& ref : tree) {
        GameObject* go = ref.get();
        if (!go) continue;
        if (!go->isDestroyed()) markTree(*go);
        for (size_t i = 0; i < go->components_.size(); ++i)
            if (Component& c = *go->components_[i]; c.live_) disable(c);
    }
    for (const auto& ref : tree) {
        GameObject* go = ref.get();
        if (!go) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            // A component that never woke gets no onDestroy.
            if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
        }
    }
    // Systems are told while Refs to the objects still resolve; the slots are released further
    // down.
    const auto& systems = engine_.systems();
    for (const auto& ref : tree) {
        GameObject* go = ref.get();
        if (!go) continue;
        for (size_t i = 0; i < systems.size(); ++i) {
            try {
                systems[i]->objectDestroyed(*go);
            } catch (const std::exception& e) {
                logError("An engine system failed on the destruction of '" + go->name() + "': " + e.what());
            }
        }
    }

    // Out of the hierarchy: the root leaves its parent (or the scene's root list); the tree
    // below stays linked until the objects are freed.
    if (GameObject* go = root.slot()->ptr ? &root : nullptr) {
        // Not reached when a nested teardown of an ancestor has already released root. Reading
        // root is still possible then, because burial waits for the outermost teardown.
        Transform& t = *go->transform_;
        if (t.parent_) {
            auto& siblings = t.parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
            t.parent_ = nullptr;
            t.markDirty();
        } else {
            go->scene_->removeRoot(*go);
        }
    }
    for (const auto& ref : tree) {
        GameObject* go = ref.get();
        if (!go) continue;
        // root has no parent by now, so removeRoot is called for it here as well, even if it never
        // was in the root list.
        if (!go->transform_->parent_) go->scene_->removeRoot(*go);
        for (const auto& c : go->components_) {
            leaveForDestruction(*c);
            ObjectAccess::releaseSlot(*c);
        }
        noteScene(*go->scene_);
        ObjectAccess::releaseSlot(*go);
    }
}

void Lifecycle::teardownComponent(Component& c) {
    // Marked first, so that the component cannot rejoin the phases if a callback enables it again.
    ObjectAccess::markDestroyRequested(c);
    if (c.live_) disable(c);
    if (c.awoken_) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    leaveForDestruction(c);
    ObjectAccess::releaseSlot(c);
    GameObject& go = *c.gameObject_;
    auto& list = go.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it == list.end()) return;
    // Ownership moves to a local, so the component is freed when this function ends, after the
    // list and counters are up to date. Unlike a game object it does not wait for buryDead, and c
    // must not be used afterwards.
    std::unique_ptr<Component> dying = std::move(*it);
    list.erase(it);
    ++go.componentsVersion_;
    ++GameObject::componentChanges_;
}

void Lifecycle::noteScene(Scene& s) {
    // One entry per scene, however many objects it lost.
    if (std::find(touchedScenes_.begin(), touchedScenes_.end(), &s) == touchedScenes_.end())
        touchedScenes_.push_back(&s);
}

void Lifecycle::buryDead() {
    if (!tearing_.empty()) return;  // an outer teardown is still using the objects
    std::vector<std::unique_ptr<GameObject>> graveyard;
    std::vector<Scene*> scenes;
    std::swap(scenes, touchedScenes_);
    for (Scene* s : scenes) s->takeDead(graveyard);
    // Freed only after all scenes have handed over their dead, so that destructors do not run in
    // the middle of that loop.
    graveyard.clear();
}

// After a normal teardown the component has already left these lists, so removing an absent one
// has to be harmless.
void Lifecycle::forget(Component& c) {
    leavePhases(c);
    start_.remove(c);
}

}  // namespace cf::detail
