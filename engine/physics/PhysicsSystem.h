#pragma once
// The physics engine system: one simulation step per engine fixed step, then the trigger and
// collision callbacks. Added to the engine on first use.
#include <memory>

#include "engine/core/EngineSystem.h"

namespace cf {

namespace detail {
class PhysicsWorld;
}

class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    // The system of the current engine, added on first use (throws without an engine).
    static PhysicsSystem& get();
    // The system of the current engine if it has one.
    static PhysicsSystem* find();

    void fixedStep(float dt) override;

    // The simulation itself, for engine packages built on it (vehicles).
    detail::PhysicsWorld& world() { return *world_; }

private:
    std::unique_ptr<detail::PhysicsWorld> world_;
};

}  // namespace cf
