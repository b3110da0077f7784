#pragma once
// Base of everything attached to a GameObject.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Arg.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"

namespace cf {

class GameObject;
class Transform;
class Collider;
class Collision;
namespace json {
class Value;
}
namespace detail {
class Lifecycle;
class RoutineScheduler;
class Invoker;
class ComponentList;
}  // namespace detail

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // The registered reflection name ("gameController"), or the C++ name when unregistered.
    const std::string& typeName() const { return type_->name; }
    const TypeInfo& typeInfo() const { return *type_; }

    // Lifecycle; see Engine.h for when each runs.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Delivered by engine/physics.
    virtual void onTriggerEnter(Collider& other);
    virtual void onTriggerStay(Collider& other);
    virtual void onTriggerExit(Collider& other);
    virtual void onCollisionEnter(const Collision& c);
    // Delivered by engine/motion's Animator.
    virtual void onAnimatorIK(int layer);
    virtual void onApplicationQuit() {}
    virtual void onApplicationPause(bool paused);
    // Widgets add their state to their object's snapshot entry.
    virtual void snapshot(json::Value& out) const;

    // Routines hosted by this component: they stop when it is destroyed or its object is
    // deactivated or destroyed; disabling the component does not stop them.
    RoutineHandle startCoroutine(Routine r);
    void stopCoroutine(const RoutineHandle& h);
    void stopAllCoroutines();

    // Scheduled calls by method name (reflection table) in game time; cancelled when this
    // component is destroyed.
    void invoke(std::string_view method, float delaySeconds);
    void invokeRepeating(std::string_view method, float delay, float repeatRate);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking() const;
    bool isInvoking(std::string_view method) const;

    // Calls a reflected method by name, choosing the overload that matches `arg`.
    // Returns false (and writes an error line) when this type has no such method.
    bool callMethod(std::string_view method, const Arg& arg = {});
    // Like callMethod but silent when the method is unknown (messages use this).
    bool tryCallMethod(std::string_view method, const Arg& arg);

    // Enabled flag of behaviours; plain components are always enabled.
    bool enabledFlag() const { return enabled_; }

protected:
    void setEnabledFlag(bool on);

private:
    friend class GameObject;
    friend class detail::Lifecycle;
    friend class detail::RoutineScheduler;
    friend class detail::Invoker;
    friend class detail::ComponentList;

    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable has run and onDisable has not since
    bool started_ = false;
    int32_t listIndex_[4] = {-1, -1, -1, -1};  // update, fixed, late, start queue
    std::vector<uint32_t> routines_;           // scheduler slots of routines hosted here
    std::vector<uint64_t> invokes_;            // ids of pending scheduled calls
};

}  // namespace cf
