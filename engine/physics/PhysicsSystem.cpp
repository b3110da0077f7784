/*
 * Owns the simulation world and forwards the engine's fixed step to it; get() creates a lacking
 * system, while find() returns null.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace cf {

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<detail::PhysicsWorld>()) {}
// Defined here because deleting world_ needs the complete PhysicsWorld type.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem& PhysicsSystem::get() {
    Engine& engine = Engine::current();
    if (auto* s = engine.system<PhysicsSystem>()) return *s;
    return engine.addSystem(std::make_unique<PhysicsSystem>());
}

PhysicsSystem* PhysicsSystem::find() {
    Engine* engine = Engine::currentOrNull();
    return engine ? engine->system<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::fixedStep(float dt) { world_->step(dt); }

}  // namespace cf
