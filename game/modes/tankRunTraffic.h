#pragma once
// The tank run's traffic: every vehicle and pick-up rides on this object, which moves towards
// the tank. Nothing is ever destroyed: whatever is passed, wrecked or picked up jumps ahead.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;

class tankRunTraffic : public Behaviour {
public:
    static inline SceneSingleton<tankRunTraffic> instance;

    Ref<Transform> mainTank;  // its forward is "ahead"
    bool forward_b = true;
    float speed = 0.f;
    glm::vec3 vect{0.f, 0.f, 1.f};  // direction of motion in this object's own space
    float totalDistance = 0.f;      // how far ahead a re-used object goes
    float offset_ = 0.f;            // extra distance; grows with every ordinary car re-used

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void re_use_vehicleA(Transform& vehicle);
    void re_use_vehicleB(Transform& vehicle, float mul);
    void destructedVehicle(Transform& vehicle);

    static void reflect(Reflector<tankRunTraffic>& r);

private:
    glm::vec3 ahead() const;

    int forward = 1;
};

}  // namespace cf
