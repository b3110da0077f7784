#pragma once
// The level table of the generic levels: row k is level k + 1. Starts the level timer when the
// current level has a time limit.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;

class levelDesignerGeneric : public Behaviour {
public:
    struct ld_data {
        bool useTime = false;
        int time = 0;  // seconds
        int health = 0;
        float speed = 0.f;
        static void reflect(Reflector<ld_data>& r);
    };

    static inline SceneSingleton<levelDesignerGeneric> instance;

    std::vector<ld_data> levelData;
    bool zOpt = false;  // development: force level zOpt_i
    int zOpt_i = 1;

    void awake() override;
    void start() override;

    // The current level's row; a level without a row reads as an empty one.
    ld_data getCurrentInfo() const;
    int currentLevel() const { return levelNo; }

    static void reflect(Reflector<levelDesignerGeneric>& r);

private:
    const ld_data* row() const;

    int levelNo = 0;
};

}  // namespace cf
