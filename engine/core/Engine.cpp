/*
 * Builds the engine's parts, drives them through each frame and takes them down in a fixed order.
 * A single global pointer marks the live engine, and the parts find each other through it. Within
 * a frame the lifecycle, routines, scheduled calls and systems take turns; exceptions from a
 * system's hook are logged, so the remaining systems still run.
 */
#include "engine/core/Engine.h"

#include <stdexcept>
#include <string>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace cf {

EngineSystem::~EngineSystem() = default;

namespace {
Engine* g_current = nullptr;

// The size is read again on each round, so a system added by a hook is reached in the same pass.
template <class Fn>
void eachSystem(const std::vector<std::unique_ptr<EngineSystem>>& systems, const char* hook, Fn&& fn) {
    // By index: a system may add another while it runs.
    for (size_t i = 0; i < systems.size(); ++i) {
        try {
            fn(*systems[i]);
        } catch (const std::exception& e) {
            detail::logError(std::string("An engine system failed in ") + hook + ": " + e.what());
        } catch (...) {
            detail::logError(std::string("An engine system failed in ") + hook);
        }
    }
}
}  // namespace

Engine::Engine() {
    if (g_current) throw std::logic_error("Only one Engine may exist at a time");
    detail::Clock::reset();
    registerCoreTypes();
    lifecycle_ = std::make_unique<detail::Lifecycle>(*this);
    routines_ = std::make_unique<detail::RoutineScheduler>();
    invoker_ = std::make_unique<detail::Invoker>();
    // Set before the scene manager is built, so that code run by its construction can already use
    // current().
    g_current = this;
    // A constructor that throws gets no destructor call, so the pointer is cleared by hand;
    // otherwise each later Engine would be refused as a second one.
    try {
        scenes_ = std::make_unique<SceneManager>(*this);
    } catch (...) {
        g_current = nullptr;
        throw;
    }
}

Engine::~Engine() {
    // Objects go first, with their callbacks, while the systems they talk to still exist.
    scenes_->unloadAll();
    // From here scenesOrNull() reads null, which tells code running in a system's teardown that no
    // scenes remain.
    scenes_.reset();
    while (!systems_.empty()) {  // last added first
        systems_.pop_back();
        foundSystems_.clear();  // a lookup in a system's teardown may have kept the one just gone
    }
    // From here on nothing may reach the engine: leftover routine frames find none.
    g_current = nullptr;
    routines_.reset();
    invoker_.reset();
    lifecycle_.reset();
}

Engine& Engine::current() {
    if (!g_current) throw std::logic_error("No Engine exists");
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

void Engine::tick(float unscaledDt) {
    if (ticking_) {
        detail::logError("Engine::tick was called from inside a frame; the call is ignored");
        return;
    }
    ticking_ = true;
    // Clears the flag on every way out, so an exception leaving this frame does not make later
    // ticks be ignored.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ticking_};
    detail::Clock::beginFrame(unscaledDt);
    lifecycle_->runStarts();
    runFixedSteps();
    eachSystem(systems_, "pollInput", [](EngineSystem& s) { s.pollInput(); });
    lifecycle_->runUpdate();
    routines_->resumeDue();
    invoker_->runDue();
    // Read after the fixed steps, during which Time::deltaTime() gives the fixed step instead of
    // the frame's own time.
    const float dt = Time::deltaTime();
    eachSystem(systems_, "advance", [dt](EngineSystem& s) { s.advance(dt); });
    lifecycle_->runLateUpdate();
    lifecycle_->sweep();
    eachSystem(systems_, "render", [](EngineSystem& s) { s.render(); });
    // Last, so a load requested during the frame does not replace objects while a phase is still
    // walking them.
    scenes_->processPendingLoads();
}

void Engine::runFixedSteps() {
    const float step = Time::fixedDeltaTime();
    // Uses up gathered game time in whole steps: with 0.05 s waiting and a step of 0.02 s this
    // runs twice and 0.01 s stays for a later frame.
    while (detail::Clock::fixedStepDue()) {
        detail::Clock::consumeFixedStep();
        detail::Clock::advanceFixedTime();
        detail::Clock::setInFixedStep(true);
        lifecycle_->runFixedUpdate();
        eachSystem(systems_, "fixedStep", [step](EngineSystem& s) { s.fixedStep(step); });
        routines_->resumeFixedStep();
        detail::Clock::setInFixedStep(false);
    }
}

namespace {
void eachComponent(const char* what, const std::function<void(Component&)>& fn) {
    // Collected as Refs before any callback runs, since a callback may create or destroy objects:
    // a component destroyed meanwhile reads empty and is skipped, and a new one is not called.
    std::vector<Ref<Component>> all;
    // Like messages, these reach active objects only.
    GameObject::forEachLoadedObject([&all](GameObject& go) {
        if (!go.activeInHierarchy()) return true;
        for (const auto& c : go.components()) all.emplace_back(c.get());
        return true;
    });
    for (const auto& ref : all) {
        Component* c = ref.get();
        if (!c) continue;
        try {
            fn(*c);
        } catch (const std::exception& e) {
            detail::logError(c->typeName() + " on '" + c->name() + "': " + what + " threw: " + e.what());
        }
    }
}
}  // namespace

void Engine::applicationQuit() {
    eachComponent("onApplicationQuit", [](Component& c) { c.onApplicationQuit(); });
}

void Engine::applicationPause(bool paused) {
    eachComponent("onApplicationPause", [paused](Component& c) { c.onApplicationPause(paused); });
}

}  // namespace cf
