#pragma once
// A pedestrian walking a looping route of waypoints on the navigation mesh. It does not test its
// own arrivals: the scene's pedestrianArrivalChecks calls UpdateInd() for all pedestrians every third
// frame. Run over by the player's vehicle ("takar"), it freezes and the level fails 1.5 s later.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Animator;
class NavMeshAgent;
class Transform;

class citizenWanders : public Behaviour {
public:
    static constexpr float kArrivalMargin = 0.3f;
    static constexpr float kHitDelay = 1.5f;

    int wayNum = 0;
    Ref<Transform> tPoints;
    float Speed = 1.f;
    float offsetToNav = 1.f;
    bool directFromPoint = false;
    bool assignWayNum = false;
    int assignNum = 0;
    float radDist = 1.f;

    void start() override;

    void UpdateInd();
    void takar();

    int targetWaypoint() const { return index; }
    float lastDistance() const { return distance; }
    bool wasHit() const { return once; }

    static void reflect(Reflector<citizenWanders>& r);

private:
    void headForWaypoint();
    void putOn(int waypoint);

    Ref<Animator> anim;
    Ref<NavMeshAgent> agent;
    int index = 0;
    float distance = 0.f;
    bool once = false;
};

}  // namespace cf
