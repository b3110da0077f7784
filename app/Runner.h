#pragma once
// Runs the game from the command line's options: sets up the platform services, loads the
// starting scene and drives the frame loop until a bound, a script, the bot or the game ends it.
//
// Frames are a fixed 1/60 s of unscaled time; headless they run as fast as they can, with
// --realtime they are paced to the wall clock. --seconds and script times count unscaled time
// since the run began, so a run ends on time whatever the game's time scale.
#include <functional>

#include "app/Options.h"

namespace cf {

// Exit codes: 0 normal end, 1 a scene, script or output failed, 2 a bad command line.
int runGame(const Options& options);

// The same run where the frames may go on after the call returns (the browser): `ended` gets
// the exit code once the run is over.
void startGame(const Options& options, std::function<void(int)> ended);

}  // namespace cf
