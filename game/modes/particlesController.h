#pragma once
// The coin burst of the tank run: played in the world just where the cash counter appears on
// screen, so the coins seem to fly out of it.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Camera;
class ParticleSystem;
class RectTransform;

class particlesController : public Behaviour {
public:
    Ref<ParticleSystem> coins;
    Ref<RectTransform> rt;  // the screen element the burst sits on (the cash counter)
    Ref<Camera> cam;        // the camera the burst is seen through
    glm::vec3 wPos{0.f};

    void start() override { placeCoins(); }
    void coinsPlay();

    // Where the screen point `screen` (pixels, origin bottom left) lands on the plane through
    // `planePoint` facing `planeNormal`, seen through `camera`. When the plane cannot be hit
    // (parallel to the view, or behind the camera) the point sits `fallbackDistance` along the
    // view ray instead, so the burst still shows where the element is.
    static glm::vec3 screenPointToWorldOnPlane(const Camera& camera, glm::vec2 screen, glm::vec3 planePoint,
                                               glm::vec3 planeNormal, float fallbackDistance = 5.f);

    static void reflect(Reflector<particlesController>& r);

private:
    void placeCoins();
};

}  // namespace cf
