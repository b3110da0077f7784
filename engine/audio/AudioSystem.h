#pragma once
// Moves the sound clock on once per frame by the frame's unscaled time, so sounds end on time
// whatever the game's time scale. Headless runs keep the silent backend; a window opens the
// sound card with openDevice().

#include <string>

#include "engine/core/EngineSystem.h"

namespace cf {

class AudioSystem : public EngineSystem {
public:
    void advance(float dt) override;
    // Switches the output to SDL2_mixer. False, with the reason in `error`, when there is no
    // device; the silent backend then stays and everything still behaves the same.
    static bool openDevice(std::string& error);
};

}  // namespace cf
