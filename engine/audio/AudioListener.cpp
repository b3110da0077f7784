#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"

namespace cf {

void AudioListener::onEnable() { current = this; }
void AudioListener::onDisable() {
    if (current.get() != this) return;
    // Cameras take turns: when the one in use goes, the ears move to another that is still on.
    AudioListener* next = nullptr;
    for (AudioListener* l : GameObject::findObjectsOfType<AudioListener>())
        if (l != this && l->isActiveAndEnabled()) next = l;
    current = next;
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
