#pragma once
// Opens the doors the on-foot player walks up to: a short sphere probe ahead of the player
// finds a door on the door layers and swings it open over 76 frames. recover_1 closes a door
// again a while later.
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/physics/Physics.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class doorOpener : public Behaviour {
public:
    static constexpr float kProbeLength = 0.5f;
    static constexpr float kOpenYaw = 80.f;
    static constexpr float kSwingStep = 0.013f;  // per frame
    static constexpr float kSwingEnd = 0.98f;
    static constexpr float kCloseDelay = 5.5f;
    static constexpr float kCloseTime = 3.f;

    static inline SceneSingleton<doorOpener> instance;

    glm::vec3 startAngle{0.f};
    glm::vec3 openAngle{0.f};
    bool opendoorCALL = true;
    int layerD = 0;
    RaycastHit hitD;
    Ref<Transform> currentDoorZ;

    void awake() override;
    void update() override;

    void FunctionDoorZ();
    void recover_1(Ref<Transform> door);
    void recover_2();

    bool opening() const { return localBool; }
    bool closing() const { return bClose; }

    static void reflect(Reflector<doorOpener>& r);

private:
    void advanceOpening();
    void advanceClosing();
    void probe();

    float SmoothRotation = 1.f;
    Ref<Transform> doorOBJ;
    bool localBool = false;
    bool directionBool = true;
    float raydiex = 0.6f;
    glm::vec3 storeR{0.f};
    Ref<Transform> tempDr;
    glm::vec3 tempVR{0.f};
    float doorLerp = 0.f;
    bool bClose = false;
    float timeClose = 0.f;
};

}  // namespace cf
