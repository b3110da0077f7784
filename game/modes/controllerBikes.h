#pragma once
// The bike levels' controller: puts this level's enemy riders on their paths (one enemy in the
// first eight levels, each on its own path; two from level 9, on paths drawn from either half of
// the path set), counts them down on the counter and passes the level once all are down.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class Text;
class Transform;
class levelDesignBikes;

class controllerBikes : public Behaviour {
public:
    // Levels up to this one have a single enemy riding path (level - 1).
    static constexpr int kLastSingleEnemyLevel = 8;
    static constexpr float kPassDelay = 1.5f;

    static inline SceneSingleton<controllerBikes> instance;

    Ref<Transform> parentWayps;  // its children are the paths (at least 8)
    Ref<levelDesignBikes> lDesigner;
    Ref<Text> veh;               // the enemy counter

    void awake() override { instance = this; }
    void start() override;

    void setLevel();
    void enemyDown();
    void ui_veh(int down, int total);

    int enemiesDown() const { return enemyCount; }

    static void reflect(Reflector<controllerBikes>& r);

private:
    void place(int enemy, int path, float speed, int health);

    int levelNumber = 0;
    int enemyCount = 0;
};

}  // namespace cf
