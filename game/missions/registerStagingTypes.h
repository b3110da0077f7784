#pragma once
// Makes the fire-engine levels' staging components known to scene files: cutscenes, the dialogue
// banner and task effects, pedestrians and the footstep guide. Idempotent.
namespace cf::missions {

void registerStagingTypes();

}  // namespace cf::missions
