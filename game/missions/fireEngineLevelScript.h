#pragma once
// One fire-engine level written as data: where the walkers and vehicles stand at the start, and the
// legs of the mission in play order. Trigger reports walk the script through each leg's marker
// and sub-points; cutscenes may play between legs; after the last leg the scene is handed over
// to the fire phase. The script never passes or fails the level itself.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Transform;

// Who acts.
enum class gstate { player = 0, car = 1 };
// What ends a leg: reaching the marker and its sub-points, or nothing at all.
enum class taskType { trigger = 0, none = 1 };

// One start placement.
struct strPoses {
    int index = 0;  // walker index (player) or vehicle index (car)
    gstate state = gstate::player;
    Ref<Transform> pos;  // position and heading are used
    bool activeInStart = false;  // vehicles only
    static void reflect(Reflector<strPoses>& r);
};

// One leg of the mission.
struct flowSh {
    gstate plyState = gstate::player;
    int playerIndex = 0;
    taskType tType = taskType::trigger;
    Ref<GameObject> trigger_go;  // its children are the leg's sub-points, in order
    bool cutscenePlay = false;
    bool disablePreviousPlayer = false;  // car legs: hide every walker
    bool ogetCarTrigger = false;  // put the on-foot marker at a vehicle's door point
    int oCarTriggerNumber = 0;
    // On-foot legs: the on-foot camera looks along `cameraYaw` (degrees) when the leg begins,
    // so the walker sees the way to go; without it the camera keeps the way it looks.
    bool setCamera = false;
    float cameraYaw = 0.f;
    static void reflect(Reflector<flowSh>& r);
};

class fireEngineLevelScript : public Behaviour {
public:
    // A vehicle's door point is its direct child of this name.
    static constexpr const char* kDoorPoint = "doorPS";

    bool cutsceneInStart = false;
    std::vector<strPoses> startPositions;
    std::vector<flowSh> transitions;

    void start() override;
    void snapshot(json::Value& out) const override;

    void triggered(Ref<GameObject> oth);
    void positions_set();
    void setTriggerPositionA(const Transform& trans1);

    int currentLeg() const { return index; }
    int subPoint() const { return tempSubpointsIndex; }
    bool completed() const { return index >= static_cast<int>(transitions.size()); }

    static void reflect(Reflector<fireEngineLevelScript>& r);

private:
    Routine startRoutine();
    Routine completionRoutine();
    void initTask();
    void triggerAccepted();
    void nextFunc();
    bool placeAtDoorPoint(const flowSh& leg);

    int index = 0;
    Ref<GameObject> triggerV;  // the vehicle marker
    Ref<GameObject> triggerP;  // the on-foot marker
    int tempSubpointsIndex = 0;
    bool inCutscene = false;
    bool started = false;
};

}  // namespace cf
