#pragma once
// Moves its object along a path: an object whose children, in order, are the waypoints. The
// follower heads for each waypoint in turn at `speed` units per second of game time, faces
// where it goes, and wraps round to the first waypoint after the last (content paths are
// closed loops: traffic rings, bike circuits). It starts moving when it becomes active.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;

class PathFollower : public Behaviour {
public:
    Ref<GameObject> path;
    float speed = 5.f;
    int startWaypoint = 0;
    bool loop = true;          // false: stops at the last waypoint
    bool faceMovement = true;  // turn the object towards the waypoint it heads for
    bool snapToStart = true;   // when starting, jump onto the start waypoint

    void onEnable() override;

    void play();
    void stop();
    bool isMoving() const { return moving_; }
    int currentWaypoint() const { return target_; }
    // Points the follower at another path and starts it again from `waypoint`.
    void setPath(GameObject* newPath, int waypoint = 0);

    void advance(float dt);
    static void reflect(Reflector<PathFollower>& r);

private:
    int waypointCount() const;
    void begin();

    bool enrolled_ = false;
    bool moving_ = false;
    bool begun_ = false;
    int target_ = 0;
};

}  // namespace cf
