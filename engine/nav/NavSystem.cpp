#include "engine/nav/NavSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"

namespace cf {
namespace {

glm::mat4 unitCubeToWorld(const Collider& c, const ColliderShape& s) {
    const Transform& t = c.transform();
    glm::vec3 half = s.halfExtents;
    if (s.kind == ColliderShape::Kind::Sphere) half = glm::vec3(s.radius);
    if (s.kind == ColliderShape::Kind::Capsule) {
        half = glm::vec3(s.radius);
        half[s.axis] = s.height * 0.5f;
    }
    return glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation()) *
           glm::translate(glm::mat4(1.f), s.center) * glm::scale(glm::mat4(1.f), half * 2.f);
}

bool isWalkable(const GameObject& go, int& area) {
    for (const GameObject* g = &go; g; g = g->parentObject())
        if (const auto* w = g->getComponent<NavWalkable>()) {
            area = std::clamp(w->area, 0, NavGeometry::maxArea);
            return true;
        }
    return false;
}

}  // namespace

NavSystem& NavSystem::get() {
    Engine& engine = Engine::current();
    if (NavSystem* s = engine.system<NavSystem>()) return *s;
    return engine.addSystem(std::make_unique<NavSystem>());
}

NavSystem* NavSystem::find() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<NavSystem>() : nullptr;
}

bool NavSystem::rebuild(std::string* error) {
    NavGeometry geometry;
    bool anyWalkable = false;
    for (Collider* c : GameObject::findObjectsOfType<Collider>()) {
        if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        int area = 0;
        const bool walkable = isWalkable(c->gameObject(), area);
        anyWalkable |= walkable;
        geometry.addBox(unitCubeToWorld(*c, c->shape()), walkable ? area : NavGeometry::blocked);
    }
    built_ = true;
    mesh_.reset();
    std::string why;
    if (!anyWalkable) why = "no collider is marked walkable";
    else mesh_ = NavMesh::build(geometry, settings, why);
    if (!mesh_ && anyWalkable) detail::logError("navigation: the mesh cannot be built: " + why);
    if (error) *error = why;
    return mesh_ != nullptr;
}

const NavMesh* NavSystem::mesh() {
    if (!built_) rebuild();
    return mesh_.get();
}

void NavSystem::sceneLoaded() {
    built_ = false;  // built on first use, so a scene without agents costs nothing
    for (const auto& a : agents_)
        if (a) a->resetPath();
}

void NavSystem::advance(float dt) {
    const size_t n = agents_.size();
    for (size_t i = 0; i < n; ++i) {
        NavMeshAgent* a = agents_[i].get();
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
    agents_.erase(std::remove_if(agents_.begin(), agents_.end(), [](const Ref<NavMeshAgent>& r) { return !r; }),
                  agents_.end());
}

}  // namespace cf
