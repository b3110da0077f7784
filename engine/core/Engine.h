#pragma once
// The frame loop, the engine systems and the scenes.
//
// One frame (tick), in this order:
//   1 clock: unscaled dt capped at 1/3 s, game dt = unscaled x time scale, frame count + 1
//   2 start for components due to start
//   3 fixed steps: per 0.02 s of accumulated game time: fixedUpdate on all, each system's
//     fixedStep, then routines waiting for the fixed step (Time::deltaTime() reads 0.02)
//   4 systems' pollInput   5 update on all
//   6 routines whose wait is over, then scheduled calls that are due
//   7 systems' advance(dt) 8 lateUpdate on all
//   9 destroy what was marked (onDisable, onDestroy; Refs read empty afterwards)
//   10 systems' render     11 a requested scene load
//
// Joining mid-frame: a component that wakes during a frame (added, copied, activated,
// loaded) runs awake and onEnable at once and its start at the next frame's step 2; from
// then on it takes part in every phase. A started component that is enabled again joins
// the lists at once; a phase already running does not reach it (each phase walks the
// entries present when it began), so it takes part from the next phase. A component
// disabled or destroyed during a phase is skipped from that moment on.
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/SceneManager.h"

namespace cf {

namespace detail {
class Lifecycle;
class RoutineScheduler;
class Invoker;
}  // namespace detail

class Engine {
public:
    Engine();  // one at a time; a second while one lives throws std::logic_error
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();  // throws std::logic_error when no engine exists
    static Engine* currentOrNull();

    template <class S>
    S& addSystem(std::unique_ptr<S> system) {
        S& ref = *system;
        systems_.push_back(std::move(system));
        foundSystems_.clear();
        return ref;
    }
    // Components ask for their system many times a frame (every physics query does): each type's
    // answer is kept until the next system joins. Asked on the main thread only.
    template <class S>
    S* system() const {
        const std::type_info* type = &typeid(S);
        for (const FoundSystem& f : foundSystems_)
            if (f.type == type) return static_cast<S*>(f.system);
        S* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<S*>(s.get()))) break;
        foundSystems_.push_back(FoundSystem{type, found});
        return found;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    void tick(float unscaledDt);
    SceneManager& scenes() { return *scenes_; }
    // Null only while the engine is being made or torn down.
    SceneManager* scenesOrNull() { return scenes_.get(); }

    // Calls onApplicationQuit / onApplicationPause on every component of the loaded scenes.
    void applicationQuit();
    void applicationPause(bool paused);

    detail::Lifecycle& lifecycle() { return *lifecycle_; }
    detail::RoutineScheduler& routines() { return *routines_; }
    detail::Invoker& invoker() { return *invoker_; }

private:
    void runFixedSteps();

    struct FoundSystem {
        const std::type_info* type;
        EngineSystem* system;
    };
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    mutable std::vector<FoundSystem> foundSystems_;
    std::unique_ptr<detail::Lifecycle> lifecycle_;
    std::unique_ptr<detail::RoutineScheduler> routines_;
    std::unique_ptr<detail::Invoker> invoker_;
    std::unique_ptr<SceneManager> scenes_;
    bool ticking_ = false;
};

}  // namespace cf
