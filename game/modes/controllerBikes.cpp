/*
 * Sets up a bike level and tracks how many enemies have fallen. start reads the level number and
 * calls setLevel, which takes speed and health from the level table and has place configure and
 * activate one or two child bikes. Each enemyDown call then raises the count, refreshes the
 * counter text and requests the level pass when enough are down. The level number decides between
 * the one-enemy and two-enemy rules in both halves, so it must be set before either runs.
 */
#include "game/modes/controllerBikes.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/PathFollower.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/modes/healthScript.h"
#include "game/modes/levelDesignBikes.h"
#include "game/play/gameController.h"
#include "game/progress/playerProgress.h"

namespace cf {

// levelNumber is set first because setLevel chooses the number of enemies and the path from it.
void controllerBikes::start() {
    levelNumber = playerProgress::getCurrentLevel(1);
    setLevel();
}

void controllerBikes::setLevel() {
    // A missing designer and a missing row end the same way: an error line, no active enemies and
    // an unchanged counter.
    const levelDesignBikes::ld_data* row = lDesigner ? lDesigner->current() : nullptr;
    if (row == nullptr) {
        Log::error("controllerBikes: no level table row for level " + std::to_string(levelNumber) +
                   "; no enemies placed");
        return;
    }
    if (levelNumber <= kLastSingleEnemyLevel) {
        ui_veh(0, 1);
        // Levels count from 1 and paths from 0: level 1 rides path 0 and level 8 rides path 7.
        place(0, levelNumber - 1, row->speed, row->health);
    } else {
        ui_veh(0, 2);
        // The two draws come from separate ranges, so both enemies can never get the same path.
        place(0, Random::between(0, 3), row->speed, row->health);
        place(1, Random::between(4, 7), row->speed, row->health);
    }
}

// Both indexes are checked before anything is written, so a bad one leaves the bike untouched and
// inactive.
void controllerBikes::place(int enemy, int path, float speed, int health) {
    Transform& own = transform();
    if (enemy >= own.childCount()) {
        Log::error("controllerBikes: enemy bike " + std::to_string(enemy) + " is missing (" + name() + " has " +
                   std::to_string(own.childCount()) + " children)");
        return;
    }
    // No path parent counts as zero paths, so the range check below also covers that case before
    // parentWayps is used.
    const int paths = parentWayps ? parentWayps->childCount() : 0;
    if (path < 0 || path >= paths) {
        Log::error("controllerBikes: path " + std::to_string(path) + " is missing (there are " + std::to_string(paths) +
                   ")");
        return;
    }
    // Path, speed and health are filled in before the bike is activated, so its components already
    // have this level's values when they begin to run.
    GameObject& bike = own.getChild(enemy)->gameObject();
    if (PathFollower* follower = bike.getComponent<PathFollower>()) {
        follower->path = Ref<GameObject>(&parentWayps->getChild(path)->gameObject());
        follower->speed = speed;
    }
    if (healthScript* hs = bike.getComponent<healthScript>()) hs->totalHealth = static_cast<float>(health);
    bike.setActive(true);
}

// Counts first, so the text and the pass test both include the enemy that just fell. With two
// enemies, the first fall shows "1/2" and the second shows "2/2" and requests the pass.
void controllerBikes::enemyDown() {
    ++enemyCount;
    if (levelNumber <= kLastSingleEnemyLevel) {
        if (gameController::instance) gameController::instance->LevelPassed(kPassDelay);
        ui_veh(enemyCount, 1);
        return;
    }
    ui_veh(enemyCount, 2);
    // Tests for exactly 2, so a further call would not request the pass again.
    if (enemyCount == 2 && gameController::instance) gameController::instance->LevelPassed(kPassDelay);
}

// The first number is how many are down, not how many remain: a level opens at "0/1" or "0/2".
void controllerBikes::ui_veh(int down, int total) {
    if (veh) veh->text = std::to_string(down) + "/" + std::to_string(total);
}

void controllerBikes::reflect(Reflector<controllerBikes>& r) {
    r.field("parentWayps", &controllerBikes::parentWayps)
        .field("lDesigner", &controllerBikes::lDesigner)
        .field("veh", &controllerBikes::veh)
        .method("setLevel", &controllerBikes::setLevel)
        .method("enemyDown", &controllerBikes::enemyDown);
}

}  // namespace cf
