/*
 * Turns a camera's transform and lens settings into matrices and uses them to carry points between
 * the world and the screen in both directions. Cameras and lights each have a registry, joined on
 * enable and left on disable or destruction, and the static lookups choose from those registries.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

void Camera::reflect(Reflector<Camera>& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);
}

void Light::reflect(Reflector<Light>& r) {
    r.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambient", &Light::ambient)
        .field("skyAmbient", &Light::skyAmbient)
        .field("groundAmbient", &Light::groundAmbient)
        .field("shadows", &Light::shadows)
        .field("shadowDistance", &Light::shadowDistance);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    const glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // The projection divides by the near plane's distance to the far one, so the two may not meet,
    // and near must stay in front of the eye: a near of 0 becomes 0.001, and far is then at least
    // 0.002.
    const float nearP = std::max(nearClipPlane, 1e-3f);
    const float farP = std::max(farClipPlane, nearP + 1e-3f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), std::max(aspect, 1e-3f), nearP, farP);
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world, glm::vec2 screen) const {
    const glm::vec4 clip = projectionMatrix(screen.x / screen.y) * viewMatrix() * glm::vec4(world, 1.f);
    const glm::vec3 local = transform().inverseTransformPoint(world);
    // w is 0 for a point level with the eye, where the perspective division has no answer.
    if (clip.w == 0.f) return {0.f, 0.f, local.z};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Normalised coordinates run from -1 to 1: an x of 0.5 on a screen 800 pixels wide lands at
    // 600.
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, local.z};
}

glm::vec3 Camera::screenToWorldPoint(glm::vec3 p, glm::vec2 screen) const {
    const Ray ray = screenPointToRay({p.x, p.y}, screen);
    // z is the distance along the view axis, not along the ray.
    const float along = glm::dot(ray.direction, transform().forward());
    // A ray 60 degrees off the axis has along = 0.5, so a depth of 10 lies 20 units down the ray.
    // The threshold avoids dividing by almost nothing.
    return ray.origin + ray.direction * (along > 1e-6f ? p.z / along : p.z);
}

Ray Camera::screenPointToRay(glm::vec2 point, glm::vec2 screen) const {
    const glm::mat4 inv = glm::inverse(projectionMatrix(screen.x / screen.y) * viewMatrix());
    const glm::vec2 ndc = point / screen * 2.f - 1.f;
    // In this projection depth -1 is the near plane and 1 the far one; the line through both
    // unprojected points is the ray's direction.
    glm::vec4 nearW = inv * glm::vec4(ndc, -1.f, 1.f);
    glm::vec4 farW = inv * glm::vec4(ndc, 1.f, 1.f);
    nearW /= nearW.w;
    farW /= farW.w;
    Ray r;
    // The ray starts at the eye, not on the near plane; screenToWorldPoint() counts on that to
    // measure its depth from the camera.
    r.origin = transform().position();
    r.direction = glm::normalize(glm::vec3(farW) - glm::vec3(nearW));
    return r;
}

namespace {
ComponentRegistry<Camera>& cameras() {
    static ComponentRegistry<Camera> all;
    return all;
}
ComponentRegistry<Light>& lights() {
    static ComponentRegistry<Light> all;
    return all;
}
}  // namespace

void Camera::onEnable() { cameras().join(*this); }
void Camera::onDisable() { cameras().leave(*this); }
// This may follow an onDisable() that has already left, so the registry's leave() has to accept a
// camera that is no longer in it.
Camera::~Camera() { cameras().leave(*this); }
void Light::onEnable() { lights().join(*this); }
void Light::onDisable() { lights().leave(*this); }
Light::~Light() { lights().leave(*this); }

std::vector<Camera*> Camera::allCameras() {
    // Sorting works on a copy, so the registry keeps its own order, which is what decides between
    // equal depths.
    std::vector<Camera*> out = cameras().live();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

// Both walk the live cameras in the order allCameras() keeps for equal depths, so they name the
// camera that the sorted list would, without sorting or copying it every frame.
Camera* Camera::drawnLast() {
    // With >= the later of two equal depths wins, like the back of a stable sort: of depths 0, 1,
    // 1 the third camera is taken.
    Camera* last = nullptr;
    for (Camera* c : cameras().live())
        if (last == nullptr || c->depth >= last->depth) last = c;
    return last;
}

Camera* Camera::main() {
    // Here < keeps the earlier of two equal depths, as the front of the sorted list would.
    Camera* first = nullptr;
    for (Camera* c : cameras().live())
        if (c->gameObject().compareTag("MainCamera") && (first == nullptr || c->depth < first->depth)) first = c;
    return first;
}

Light* Light::main() {
    const std::vector<Light*>& live = lights().live();
    return live.empty() ? nullptr : live.front();
}

}  // namespace cf
