/*
 * Turns the stored current level into a row of levelData and starts the level timer from that row.
 * awake() may first overwrite the stored level, start() then caches it in levelNo, and row() does
 * the bounds check for both start() and getCurrentInfo(). Before start() has run levelNo is 0, so
 * getCurrentInfo() gives an empty row.
 */
#include "game/actors/levelDesignerGeneric.h"

#include <string>

#include "engine/core/Reflector.h"
#include "engine/platform/Log.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"

namespace cf {

void levelDesignerGeneric::ld_data::reflect(Reflector<ld_data>& r) {
    r.field("useTime", &ld_data::useTime)
        .field("time", &ld_data::time)
        .field("health", &ld_data::health)
        .field("speed", &ld_data::speed);
}

void levelDesignerGeneric::awake() {
    instance = this;
    // Must happen before start() reads the level back, or the forced level would not take effect.
    if (zOpt) playerProgress::setCurrentLevel(1, zOpt_i);
}

void levelDesignerGeneric::start() {
    levelNo = playerProgress::getCurrentLevel(1);
    Log::info("levNo:  " + std::to_string(levelNo));
    const ld_data* entry = row();
    if (entry == nullptr) {
        Log::error("levelDesignerGeneric: level " + std::to_string(levelNo) + " has no row (the table has " +
                         std::to_string(levelData.size()) + ")");
        return;
    }
    if (entry->useTime && timeController::instance) timeController::instance->startTimerLevel(entry->time);
}

const levelDesignerGeneric::ld_data* levelDesignerGeneric::row() const {
    // Levels count from 1: with three rows, level 3 gives index 2, while 0 and 4 give null.
    if (levelNo < 1 || levelNo > static_cast<int>(levelData.size())) return nullptr;
    return &levelData[static_cast<size_t>(levelNo - 1)];
}

levelDesignerGeneric::ld_data levelDesignerGeneric::getCurrentInfo() const {
    const ld_data* entry = row();
    return entry ? *entry : ld_data{};
}

void levelDesignerGeneric::reflect(Reflector<levelDesignerGeneric>& r) {
    r.field("levelData", &levelDesignerGeneric::levelData)
        .field("zOpt", &levelDesignerGeneric::zOpt)
        .field("zOpt_i", &levelDesignerGeneric::zOpt_i);
}

}  // namespace cf
