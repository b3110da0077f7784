#pragma once
// The level's countdown. It counts in physics steps (game time), so the frozen time scales of
// the panels stop it in practice, and it hands the level to the continue offer when it runs
// out. Idle until a mode starts it; the modes also flip `start` directly.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;

class timeController : public Behaviour {
public:
    // Below this the level is out of time: expiry comes 0.1 s early on purpose.
    static constexpr float kExpiry = 0.1f;

    // Seeded by the level controller at level creation; kept across scenes until the next seed,
    // on purpose: a level without a row in the level table keeps the last limit (and says so).
    static inline float time = 100.f;
    static inline int timeI = 100;  // `time` truncated toward zero, what the HUD shows
    static inline SceneSingleton<timeController> instance;

    bool start = false;  // counting
    Ref<GameObject> timerUI;

    void awake() override;
    void fixedUpdate() override;
    void snapshot(json::Value& out) const override;

    void startTimerLevel(int numT);
    void closeTimerLevel();
    void pause() { start = false; }
    void resume() { start = true; }
    void addTime(int ti) { time += static_cast<float>(ti); }

    static void reflect(Reflector<timeController>& r);
};

}  // namespace cf
