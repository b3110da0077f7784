/*
 * Connects a component to the engine's services: switching goes to the lifecycle, routines to the
 * scheduler and delayed calls to the invoker. Calls by name look the method up in the component's
 * type, pick an overload by the kind of the argument and run it with exceptions caught and logged.
 * GameObject::sendMessage is built on the same path, offering a call to each component in turn.
 */
#include "engine/core/Component.h"

#include <algorithm>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RoutineScheduler.h"

namespace cf {

Component::Component() = default;

// The services are told to drop this component so that none goes on to use it after its memory is
// gone. Without a current engine there is nothing to tell.
Component::~Component() {
    if (Engine* engine = Engine::currentOrNull()) {
        engine->lifecycle().forget(*this);
        engine->routines().stopAllOf(*this);
        engine->invoker().cancelAll(*this);
    }
}

Transform& Component::transform() const { return gameObject_->transform(); }

// Empty defaults, so a component overrides only the events it cares about.
void Component::onTriggerEnter(Collider&) {}
void Component::onTriggerStay(Collider&) {}
void Component::onTriggerExit(Collider&) {}
void Component::onCollisionEnter(const Collision&) {}
void Component::onAnimatorIK(int) {}
void Component::onApplicationPause(bool) {}
void Component::snapshot(json::Value&) const {}

// On an object in a running engine the lifecycle makes the change. Before the component has an
// object, or with no engine, only the flag is stored.
void Component::setEnabledFlag(bool on) {
    Engine* engine = Engine::currentOrNull();
    if (engine && gameObject_) engine->lifecycle().setComponentEnabled(*this, on);
    else enabled_ = on;
}

// --- routines --------------------------------------------------------------------------

RoutineHandle Component::startCoroutine(Routine r) {
    // A refused start is logged and yields an empty handle, which stopCoroutine later ignores.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || isDestroyed()) {
        detail::logError("A routine of " + typeName() + " could not start: '" + name() +
                         (isDestroyed() ? "' is being destroyed" : "' is inactive"));
        return {};
    }
    return Engine::current().routines().start(*this, std::move(r));
}

void Component::stopCoroutine(const RoutineHandle& h) {
    if (!h.valid()) return;
    // Only routines this component hosts; another component's handle is left alone.
    detail::RoutineScheduler& scheduler = Engine::current().routines();
    if (!scheduler.hostedBy(h, *this)) return;
    scheduler.stop(h);
}

void Component::stopAllCoroutines() {
    if (Engine* engine = Engine::currentOrNull()) engine->routines().stopAllOf(*this);
}

// --- scheduled calls -------------------------------------------------------------------

void Component::invoke(std::string_view method, float delaySeconds) {
    // A repeat rate of 0 marks a call that happens once.
    Engine::current().invoker().invoke(*this, method, delaySeconds, 0);
}

void Component::invokeRepeating(std::string_view method, float delay, float repeatRate) {
    // Zero must be refused because the invoker is given 0 for a single call. Written as a negated
    // comparison so that NaN is refused too.
    if (!(repeatRate > 0.f)) {
        detail::logError("invokeRepeating of '" + std::string(method) + "' on " + typeName() + " of '" + name() +
                         "' needs a repeat rate above zero, got " + std::to_string(repeatRate));
        return;
    }
    Engine::current().invoker().invoke(*this, method, delay, repeatRate);
}

void Component::cancelInvoke() {
    if (Engine* engine = Engine::currentOrNull()) engine->invoker().cancelAll(*this);
}

void Component::cancelInvoke(std::string_view method) {
    if (Engine* engine = Engine::currentOrNull()) engine->invoker().cancel(*this, method);
}

// Looks at the component's own list and needs no engine, unlike the overload that asks the invoker
// about one method.
bool Component::isInvoking() const { return !invokes_.empty(); }

bool Component::isInvoking(std::string_view method) const {
    Engine* engine = Engine::currentOrNull();
    return engine && engine->invoker().isInvoking(*this, method);
}

// --- calls by name ---------------------------------------------------------------------

namespace {
// The numbers are positions in the Arg variant, so reordering or inserting alternatives there
// means changing this switch as well. Arg{3} has index 1 and gives Int.
ArgKind kindOf(const Arg& arg) {
    switch (arg.index()) {
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Bool;
        case 4: return ArgKind::String;
        case 5: return ArgKind::Object;
        default: return ArgKind::None;
    }
}

const MethodInfo* findKind(const std::vector<MethodInfo>& overloads, ArgKind kind) {
    for (const auto& m : overloads)
        if (m.kind == kind) return &m;
    return nullptr;
}

// The overload whose argument matches; an int may also go to an enum or, failing both, be
// widened to a float.
const MethodInfo* pickOverload(const std::vector<MethodInfo>& overloads, const Arg& arg) {
    // An exact match wins. With only a float overload, int 3 is accepted and later passed as 3.0,
    // but a float is not narrowed to an int, and a missing argument matches only an overload of
    // kind None.
    const ArgKind kind = kindOf(arg);
    if (const MethodInfo* m = findKind(overloads, kind)) return m;
    if (kind == ArgKind::Int) {
        if (const MethodInfo* m = findKind(overloads, ArgKind::Enum)) return m;
        if (const MethodInfo* m = findKind(overloads, ArgKind::Float)) return m;
    }
    return nullptr;
}

// True means an overload was found and called, even if it threw; false means none accepts the
// argument. Exceptions stop here, so a failing receiver does not keep sendMessage from reaching
// the remaining components.
bool callPicked(Component& c, const std::vector<MethodInfo>& overloads, std::string_view method, const Arg& arg) {
    const MethodInfo* picked = pickOverload(overloads, arg);
    if (!picked) {
        detail::logError(c.typeName() + "." + std::string(method) + " on '" + c.name() + "' does not take " +
                         describeArg(arg));
        return false;
    }
    try {
        // The widening itself: the argument holds an int (index 1) but the chosen overload takes a
        // float, so a new Arg holding a float is passed. An enum overload gets the int unchanged.
        if (picked->kind == ArgKind::Float && arg.index() == 1)
            picked->call(c, Arg{static_cast<float>(std::get<int>(arg))});
        else
            picked->call(c, arg);
    } catch (const std::exception& e) {
        detail::logError(c.typeName() + "." + std::string(method) + " on '" + c.name() + "' threw: " + e.what());
    } catch (...) {
        detail::logError(c.typeName() + "." + std::string(method) + " on '" + c.name() + "' threw");
    }
    return true;
}
}  // namespace

// A component without type information counts as having no methods.
bool Component::callMethod(std::string_view method, const Arg& arg) {
    const auto* overloads = type_ ? type_->methodOverloads(method) : nullptr;
    if (!overloads || overloads->empty()) {
        detail::logError(typeName() + " on '" + name() + "' has no method '" + std::string(method) + "'");
        return false;
    }
    return callPicked(*this, *overloads, method, arg);
}

// Differs from callMethod only in staying quiet when the method does not exist; an argument that
// no overload takes is still logged.
bool Component::tryCallMethod(std::string_view method, const Arg& arg) {
    const auto* overloads = type_ ? type_->methodOverloads(method) : nullptr;
    if (!overloads || overloads->empty()) return false;
    return callPicked(*this, *overloads, method, arg);
}

void GameObject::sendMessage(std::string_view method, const Arg& arg, bool requireReceiver) {
    // Stays false on an inactive object, where no component is tried, and when every overload
    // found rejects the argument. With requireReceiver set, such a mismatch logs both its own line
    // and the one below.
    bool answered = false;
    if (activeInHierarchy_) {
        // By index: a receiver may add components while we go.
        for (size_t i = 0; i < components_.size(); ++i)
            if (components_[i]->tryCallMethod(method, arg)) answered = true;
    }
    if (!answered && requireReceiver)
        detail::logError("SendMessage " + std::string(method) + " has no receiver! (sent to '" + name() + "')");
}

bool Behaviour::isActiveAndEnabled() const {
    // The component's own switch is not enough: an enabled behaviour under an inactive parent
    // reports false.
    return enabledFlag() && gameObject().activeInHierarchy();
}

}  // namespace cf
