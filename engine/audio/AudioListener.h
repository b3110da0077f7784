#pragma once
// The ears of the scene. Its statics are the global controls over all sound: `volume` (0..1)
// scales every voice, and `pause` holds every voice where it is until lifted (ads showing
// full-screen pause the game's sound this way). Neither changes when scenes change.

#include "engine/core/Behaviour.h"

namespace cf {

class AudioListener : public Behaviour {
public:
    static float volume();
    static void setVolume(float v);  // clamped to 0..1; a value that is not a number is refused
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace cf
