#pragma once
// A view of the scene. Enabled cameras on active objects draw in order of `depth`; the main
// camera is the first enabled one tagged "MainCamera". Left-handed like the rest of the
// engine: the camera looks along its +Z.
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace cf {

template <class T>
class Reflector;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
};

class Camera : public Behaviour {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    float depth = 0.f;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // Screen points are pixels from the bottom left, z the distance in front of the camera.
    glm::vec3 worldToScreenPoint(glm::vec3 world, glm::vec2 screen) const;
    glm::vec3 screenToWorldPoint(glm::vec3 screenPoint, glm::vec2 screen) const;
    Ray screenPointToRay(glm::vec2 point, glm::vec2 screen) const;

    static Camera* main();
    // Enabled cameras on active objects by depth (equal depths keep scene order).
    static std::vector<Camera*> allCameras();
    // The camera drawn last (the back of allCameras()), found without building the list.
    static Camera* drawnLast();

    void onEnable() override;
    void onDisable() override;
    ~Camera() override;
    static void reflect(Reflector<Camera>& r);
};

class Light : public Behaviour {
public:
    Color color = Color::white();
    float intensity = 1.f;
    float ambient = 0.35f;  // share of light every surface gets regardless of its facing
    // The ambient share comes from the sky above and the ground below: a roof takes more of the
    // sky's colour, an underside more of the ground's.
    Color skyAmbient{1.2f, 1.3f, 1.45f, 1.f};
    Color groundAmbient{0.95f, 0.88f, 0.78f, 1.f};
    bool shadows = true;          // the sun's shadows, on everything near the camera
    float shadowDistance = 50.f;  // half the side of the square around the view they cover

    static Light* main();  // the first enabled light on an active object
    void onEnable() override;
    void onDisable() override;
    ~Light() override;
    static void reflect(Reflector<Light>& r);
};

}  // namespace cf
