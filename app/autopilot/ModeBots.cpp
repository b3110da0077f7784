/*
 * Maps a mode name and a player kind to a newly made bot, which the caller then owns; an unknown
 * pairing gives null.
 */
#include "app/autopilot/BikeBot.h"
#include "app/autopilot/CheckpointBot.h"
#include "app/autopilot/FireBot.h"
#include "app/autopilot/GuidedBot.h"
#include "app/autopilot/ModeBot.h"
#include "app/autopilot/SwitchBot.h"
#include "app/autopilot/TankBot.h"

namespace cf::autopilot {

std::unique_ptr<ModeBot> makeModeBot(std::string_view mode, std::string_view kind) {
    // Tested before the chain of modes, so "guided" with "tank" gives null rather than the default
    // tank bot.
    if (kind == "guided") return mode == "fire" || mode == "switch" ? makeGuidedBot() : nullptr;
    if (kind != "default") return nullptr;
    if (mode == "fire") return makeFireBot();
    if (mode == "tank") return makeTankBot();
    if (mode == "bikes") return makeBikeBot();
    if (mode == "checkpoint") return makeCheckpointBot();
    if (mode == "switch") return makeSwitchBot();
    return nullptr;
}

}  // namespace cf::autopilot
