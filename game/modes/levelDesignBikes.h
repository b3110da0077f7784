#pragma once
// The bike levels' table: per level the time limit (if any), how much health the enemy bikes
// have and how fast they ride their paths. Starts the level timer for a timed level.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class timeController;

class levelDesignBikes : public Behaviour {
public:
    struct ld_data {
        bool useTime = false;
        int time = 0;      // seconds
        int health = 0;    // full health of every enemy bike
        float speed = 0.f; // along the enemies' paths
        static void reflect(Reflector<ld_data>& r);
    };

    std::vector<ld_data> levelData;  // entry k: level k + 1
    Ref<timeController> tc;

    void start() override;

    // The current level's row; null (with an error line) when the table has none for it.
    const ld_data* current() const;

    static void reflect(Reflector<levelDesignBikes>& r);

private:
    int levelNo = 0;
};

}  // namespace cf
