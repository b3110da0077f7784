#pragma once
// The ears of the scene. Its statics are the global controls over all sound: `volume` (0..1)
// scales every voice, and `pause` holds every voice where it is until lifted (ads showing
// full-screen pause the game's sound this way). Neither changes when scenes change.
//
// Placed on an object (the camera), it is where 3D sources are heard from: the last one enabled
// in the level is `current`, and when it goes another one still enabled takes over.

#include "engine/core/Behaviour.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

class AudioListener : public Behaviour {
public:
    static inline SceneSingleton<AudioListener> current;

    void onEnable() override;
    void onDisable() override;

    static float volume();
    static void setVolume(float v);  // clamped to 0..1; a value that is not a number is refused
    static bool pause();
    static void setPause(bool paused);
};

}  // namespace cf
