#pragma once
// Scene queries and world settings of the physics system.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/Rigidbody.h"

namespace cf {

class Collider;
class GameObject;
class Transform;

enum class QueryTriggers : uint8_t { Collide, Ignore };

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;

    Transform* transform() const;  // of the collider; null without a hit
    GameObject* gameObject() const;
};

struct Physics {
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider on a layer of `layerMask` along the ray. A collider the ray starts
    // inside is not reported.
    static bool raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    static bool raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> raycastAll(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
    // Sweeps a sphere along the ray. A collider that the sphere already touches where it
    // starts is a hit at distance 0, unless it contains the start point itself (the caster's
    // own body).
    static bool sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> overlapSphere(glm::vec3 center, float radius, int layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // Rigidbody::addExplosionForce on every dynamic body within `radius` of `center`.
    // Returns how many bodies were pushed.
    static int explosionForce(float force, glm::vec3 center, float radius, float upwardsModifier = 0.f,
                              ForceMode mode = ForceMode::Force);

    static glm::vec3 gravity();
    static void setGravity(glm::vec3 g);
    // Pairs of layers whose colliders pass through each other (no contacts, no callbacks).
    static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool getIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace cf
