#pragma once
// Drives the vehicle controller of its object along a list of waypoints: steers towards the
// next one, holds `targetSpeed`, and moves on when within `arriveRadius`. After the last
// waypoint it brakes to a stand (or starts over with `loop`). Disabling the driver releases the pedals.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class VehicleController;

class VehicleAIDriver : public Behaviour {
public:
    std::vector<Ref<Transform>> waypoints;
    Ref<GameObject> waypointsParent;  // alternatively: its children, in order
    float targetSpeed = 15.f;          // m/s
    float arriveRadius = 4.f;
    bool loop = false;

    int currentWaypoint() const { return index_; }
    bool finished() const { return finished_; }

    void start() override;
    void fixedUpdate() override;
    void onDisable() override;
    static void reflect(Reflector<VehicleAIDriver>& r);

private:
    Transform* waypoint(int i) const;
    int count() const;

    VehicleController* car_ = nullptr;
    int index_ = 0;
    bool finished_ = false;
};

}  // namespace cf
