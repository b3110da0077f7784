#pragma once
// Walks its object over the scene's navigation mesh to a destination, around whatever the
// mesh was built to avoid. The path is planned when the destination is set; each frame the
// agent moves `speed` units per second of game time along it and turns to face where it goes.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;
    float angularSpeed = 360.f;  // degrees per second
    float stoppingDistance = 0.f;
    float baseOffset = 0.f;      // height of the object's origin above the mesh
    bool updatePosition = true;  // off: the agent plans and advances but leaves the Transform
    bool updateRotation = true;
    bool updateUpAxis = true;    // off: turning keeps the object's own up axis
    int areaMask = -1;

    // Plans a path from where the agent stands. False (and no movement) when either end is
    // off the mesh.
    bool setDestination(glm::vec3 target);
    glm::vec3 destination() const { return destination_; }
    bool hasPath() const { return !corners_.empty(); }
    bool pathPending() const { return false; }  // planning is immediate
    // Distance left along the path; 0 once arrived, infinity without a path.
    float remainingDistance() const;
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool on) { stopped_ = on; }
    void stop() { stopped_ = true; }
    void resume() { stopped_ = false; }
    void resetPath();
    // Where the agent is on the mesh (the Transform follows unless updatePosition is off).
    glm::vec3 nextPosition() const { return position_; }
    // Puts the agent at a point of the mesh (the nearest one), dropping its path.
    bool warp(glm::vec3 p);
    glm::vec3 velocity() const { return velocity_; }

    void onEnable() override;
    void advance(float dt);
    static void reflect(Reflector<NavMeshAgent>& r);

private:
    bool enrolled_ = false;
    bool placed_ = false;
    bool stopped_ = false;
    glm::vec3 destination_{0.f};
    glm::vec3 position_{0.f};
    glm::vec3 velocity_{0.f};
    std::vector<glm::vec3> corners_;  // still to reach, in order
    // The way the agent last wanted to face, and what it was worked out from: along a straight
    // leg of the path the heading stays the same frame after frame.
    glm::vec3 wantedFrom_{0.f}, wantedUp_{0.f};
    glm::quat wanted_{1.f, 0.f, 0.f, 0.f};
    bool haveWanted_ = false;
};

// Marks an object's colliders as ground agents may walk on (navigation area `area`).
// Every other solid collider without a rigid body is an obstacle the mesh leaves out.
class NavWalkable : public Component {
public:
    int area = 0;
    static void reflect(Reflector<NavWalkable>& r);
};

// Sends the agent of its object to `target` when it starts (demo and test scenes).
class NavGoTo : public Behaviour {
public:
    Ref<Transform> target;
    void start() override;
    static void reflect(Reflector<NavGoTo>& r);
};

namespace nav {
void registerTypes();
}  // namespace nav

}  // namespace cf
