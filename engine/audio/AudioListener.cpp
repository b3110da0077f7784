#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/CoreLog.h"

namespace cf {

void AudioListener::onEnable() { current = this; }
void AudioListener::onDisable() {
    if (current.get() == this) current = nullptr;
}

float AudioListener::volume() { return AudioDevice::listenerVolume(); }

void AudioListener::setVolume(float v) {
    if (std::isnan(v)) {
        detail::logError("AudioListener: volume is not a number");
        return;
    }
    AudioDevice::setListenerVolume(v);
}

bool AudioListener::pause() { return AudioDevice::listenerPaused(); }
void AudioListener::setPause(bool paused) { AudioDevice::setListenerPaused(paused); }

}  // namespace cf
