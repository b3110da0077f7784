#pragma once
// The tank run's endless road: a ring of segments that moves towards the tank. When the tank
// enters a segment, the one behind it is put after the one ahead, so three segments are enough.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;

class tankRunRoad : public Behaviour {
public:
    static inline SceneSingleton<tankRunRoad> instance;

    // Child indices inside a road segment.
    static constexpr int kAnchorChild = 3;   // where the following segment begins
    static constexpr int kTriggerChild = 4;  // the volume the tank enters, tagged "trigger"

    bool forward_b = true;
    float speed = 0.f;
    glm::vec3 vect{0.f, 0.f, 1.f};  // direction of motion in this object's own space
    std::vector<Ref<GameObject>> patches;
    std::vector<Ref<Transform>> triggers_1;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void flow(Transform& trigger);

    int lastEntered() const { return index_tr; }

    static void reflect(Reflector<tankRunRoad>& r);

private:
    int forward = 1;
    int index_tr = 0;
    int index_tr_previous = 0;
    int index_tr_next = 0;
};

}  // namespace cf
