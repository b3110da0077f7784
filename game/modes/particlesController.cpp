/*
 * Finds the world position behind a screen element's centre by cutting the camera's view ray with
 * the element's own plane, keeps it in wPos and moves the coin burst there. Placing and playing
 * are separate steps, so start can place the burst silently.
 */
#include "game/modes/particlesController.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace cf {

glm::vec3 particlesController::screenPointToWorldOnPlane(const Camera& camera, glm::vec2 screen, glm::vec3 planePoint,
                                                         glm::vec3 planeNormal, float fallbackDistance) {
    const Ray ray = camera.screenPointToRay(screen, Screen::size());
    const float facing = glm::dot(ray.direction, planeNormal);
    // Near zero the ray runs along the plane, and the division below would blow up.
    if (std::abs(facing) > 1e-6f) {
        // A ray from z = 0 along +Z and a plane at z = 5 give 5 / 1 = 5. Flipping the normal
        // changes both signs, so the result stays the same.
        const float along = glm::dot(planePoint - ray.origin, planeNormal) / facing;
        if (along > 0.f) return ray.origin + ray.direction * along;
    }
    return ray.origin + ray.direction * fallbackDistance;
}

void particlesController::placeCoins() {
    if (!rt || !cam) {
        Log::error("particlesController: no screen element or camera to place the coin burst at");
        return;
    }
    const glm::vec2 screen = rt->screenRect().center();
    const Transform& plane = rt->transform();
    wPos = screenPointToWorldOnPlane(*cam, screen, plane.position(), plane.forward());
    if (coins) coins->transform().setPosition(wPos);
}

void particlesController::coinsPlay() {
    // Placed afresh on each play, since the camera or the element may have moved since start.
    placeCoins();
    if (coins) coins->play();
}

void particlesController::reflect(Reflector<particlesController>& r) {
    r.field("coins", &particlesController::coins)
        .field("rt", &particlesController::rt)
        .field("cam", &particlesController::cam)
        .field("wPos", &particlesController::wPos)
        .method("coinsPlay", &particlesController::coinsPlay);
}

}  // namespace cf
