#pragma once
// Feedback of a fire-engine level: the dialogue banner, shown once gameplay has started and from
// then on hidden and shown with the in-game controls, and the task-complete effects (a particle
// burst at a point with the task-complete sound).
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
class Text;
class Transform;
class soundManager;

class missionFeedback : public Behaviour {
public:
    static inline SceneSingleton<missionFeedback> instance;

    Ref<soundManager> SM;
    std::vector<Ref<GameObject>> taskParticles;  // 0 the normal effect, 1 the small one
    Ref<GameObject> bar;
    Ref<Text> barUI;
    Ref<Transform> parentSimpleDialouges;  // child k: the dialogue of level k + 1

    void awake() override;
    void onDestroy() override;

    void showDial(int delaySec);
    void hideFB(bool v);
    void HideBar() { ++dIndex; }
    void playTaskComplete(glm::vec3 worldPos);
    void playTaskCompleteSmall(glm::vec3 worldPos);
    void playTaskCompleteByIndex(glm::vec3 worldPos, int indexT);
    static int getIndex(const std::vector<Ref<GameObject>>& arr);

    bool dialogueRequested() const { return xOnce; }
    int dialoguesShown() const { return dIndex; }

    static void reflect(Reflector<missionFeedback>& r);

private:
    Routine bannerRoutine(int delaySec);

    Ref<GameObject> tempP;
    bool xOnce = false;
    int dIndex = 0;
};

}  // namespace cf
