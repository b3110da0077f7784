#pragma once
// A scripted sequence of tweens on scene objects (moves, rotations, scalings), one step after
// the other, raising `afterCutscene` once at the end. The pause before each later step is that
// step's own time plus delay; the last step is followed by a fixed 3 s.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;

class tweenCutscene : public Behaviour {
public:
    enum class select { move = 0, rotate = 1, scale = 2 };

    // One step: `rot` is the target of every kind (position, angles in degrees, or scale).
    struct transition {
        Ref<GameObject> go;
        EaseType eType = EaseType::linear;
        LoopType lType = LoopType::none;
        select mode = select::move;
        glm::vec3 rot{0.f};
        float time = 1.f;
        float delay = 0.f;
        bool isLocal = false;
        static void reflect(Reflector<transition>& r);
    };

    static constexpr float kFirstWait = 0.0001f;
    static constexpr float kEndWait = 3.f;

    std::vector<Ref<GameObject>> cams;
    Ref<GameObject> exa_snow;
    EventList afterCutscene;
    std::vector<transition> transes;

    void start() override;

    int nextStep() const { return flg; }

    static void reflect(Reflector<tweenCutscene>& r);

private:
    Routine sequence();
    void startStep(const transition& t) const;

    int flg = 0;
};

}  // namespace cf
