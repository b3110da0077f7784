#pragma once
// The mission scene controller of a fire-engine level. It owns the cast (walkers under `players_`,
// drivable vehicles under `vehicles_`, the camera rigs, the on-foot camera and the two trigger
// markers), keeps only the current level's script child active, plays the opening cutscene
// when the script asks for it, and offers the script the hand-overs between walking and
// driving. Index -1 names no walker and no vehicle: every child is treated as not chosen.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Transform;
class fireEngineLevelScript;

class fireEngineMission : public Behaviour {
public:
    // Set at creation, unconditionally: the newest controller wins.
    static inline SceneSingleton<fireEngineMission> instance;

    Ref<GameObject> human_camera;  // carries the smoothFollowPosition that follows the walker
    Ref<GameObject> triggerPlayer;
    Ref<GameObject> triggerVehicle;
    std::vector<Ref<GameObject>> cams_;  // 0 the on-foot rig, 1 the driving rig
    bool objective_play = false;
    Ref<Transform> players_;   // walker i is child i
    Ref<Transform> vehicles_;  // vehicle i is child i

    void awake() override;
    void snapshot(json::Value& out) const override;

    // A trigger report from the contact rules; the argument is not used.
    void triggered(Ref<GameObject> oth);

    void activeThisPlayer(int num);
    void activeThisVehicle(int num);
    void activeThisVehicle_FIRST_TIME(int num);
    void disablePlayer(int index);
    void disableAllPlayers();
    void disableVehicle(int index);
    void activeThisCamera(int num);
    void setPlayerPos(int i, const Transform& pos);
    void setVehiclePos(int i, const Transform& pos, bool active);
    // nullptr (and an error line) for an index that names no vehicle.
    Transform* getVehicle(int i) const;

    int walkerCount() const;
    int vehicleCount() const;
    fireEngineLevelScript* currentScript() const;

    static void reflect(Reflector<fireEngineMission>& r);

private:
    Routine cutsceneBeforeObjective();
    GameObject* walker(int i) const;
    GameObject* vehicle(int i) const;

    Ref<fireEngineLevelScript> currentLevScr;
};

}  // namespace cf
