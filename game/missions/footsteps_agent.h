#pragma once
// Shows the player the way: an invisible navigation agent (the guide) walks from a start point
// to a destination and leaves a trail of footprints behind it, one every `timeF` seconds, taken
// from a reusable pool under `binFoots` that grows by copies of the template when used up. The
// guide is the candidate agent nearest in height to the start point (one per floor).
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class NavMeshAgent;
class Transform;

class footsteps_agent : public Behaviour {
public:
    static constexpr float kArrivalDistance = 1.5f;
    static constexpr float kStartLift = 1.f;
    static constexpr float kMaxHeightDifference = 1000.f;

    static inline SceneSingleton<footsteps_agent> instance;

    Ref<NavMeshAgent> navAgent;
    std::vector<Ref<NavMeshAgent>> listAgents;
    Ref<Transform> startPos;
    Ref<Transform> endPos;
    Ref<Transform> binFoots;
    Ref<GameObject> footprintTemplate;
    float timeF = 0.25f;
    glm::vec3 offsetPlayerPosition{0.f};

    void awake() override { instance = this; }
    void update() override;

    void goToThisTransform123(Ref<Transform> TT);
    Routine GT5();
    void letsStart123();
    void letsStart(glm::vec3 end);
    void letsStart123(glm::vec3 start, glm::vec3 end);
    void setSpeed(float spd);
    void undoAllFoots();

    // The candidate nearest in height to `p` (first on a tie), or null when none lies within
    // kMaxHeightDifference.
    NavMeshAgent* chooseGuide(glm::vec3 p) const;
    bool printing() const { return footprints_.running(); }
    int nextFootprint() const { return index; }

    static void reflect(Reflector<footsteps_agent>& r);

private:
    void walkBetween(glm::vec3 start, glm::vec3 end);
    bool takeGuide(glm::vec3 from);
    glm::vec3 destination() const;
    Routine footprintRoutine();
    void stopFootprints();

    int index = 0;
    glm::vec3 destination_{0.f};
    RoutineHandle footprints_;
};

}  // namespace cf
