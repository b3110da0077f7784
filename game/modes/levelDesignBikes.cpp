/*
 * Looks up the current level's row in the bike level table and starts the level timer if that row
 * asks for one.
 */
#include "game/modes/levelDesignBikes.h"

#include <string>

#include "engine/core/Reflector.h"
#include "engine/platform/Log.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"

namespace cf {

namespace {
constexpr int kMode = 1;

// Level 1 is entry 0. The pointer leads into the table itself, so it holds only while the table is
// not resized; a level without a row gives null.
const levelDesignBikes::ld_data* rowOf(const std::vector<levelDesignBikes::ld_data>& table, int level) {
    if (level < 1 || level > static_cast<int>(table.size())) {
        Log::error("levelDesignBikes: level " + std::to_string(level) + " has no row (the table has " +
                   std::to_string(table.size()) + ")");
        return nullptr;
    }
    return &table[static_cast<size_t>(level - 1)];
}
}  // namespace

void levelDesignBikes::ld_data::reflect(Reflector<ld_data>& r) {
    r.field("useTime", &ld_data::useTime)
        .field("time", &ld_data::time)
        .field("health", &ld_data::health)
        .field("speed", &ld_data::speed);
}

void levelDesignBikes::start() {
    levelNo = playerProgress::getCurrentLevel(kMode);
    const ld_data* row = rowOf(levelData, levelNo);
    if (row && row->useTime && tc) tc->startTimerLevel(row->time);
}

// Reads the progress afresh instead of using `levelNo`, so it follows a level change made after
// `start()`. Callers must handle null.
const levelDesignBikes::ld_data* levelDesignBikes::current() const {
    return rowOf(levelData, playerProgress::getCurrentLevel(kMode));
}

void levelDesignBikes::reflect(Reflector<levelDesignBikes>& r) {
    r.field("levelData", &levelDesignBikes::levelData).field("tc", &levelDesignBikes::tc);
}

}  // namespace cf
