#pragma once
// The pedestrians' routes: each child is a route, each route's children its waypoints in
// walking order.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class pedestrianRoutes : public Behaviour {
public:
    static inline SceneSingleton<pedestrianRoutes> instance;

    void awake() override { instance = this; }

    // Route `num`; null when there is no such route.
    Transform* getWaypoints(int num) const;

    static void reflect(Reflector<pedestrianRoutes>& r);
};

}  // namespace cf
