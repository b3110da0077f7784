/*
 * Passes each frame's unscaled time to the global AudioDevice, ignoring `dt`, and installs the
 * SDL_mixer backend only once it has opened.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Time.h"

namespace cf {

void AudioSystem::advance(float) { AudioDevice::advance(Time::unscaledDeltaTime()); }

bool AudioSystem::openDevice(std::string& error) {
    auto backend = SdlMixerBackend::open(error);
    if (!backend) return false;
    AudioDevice::setBackend(std::move(backend));
    return true;
}

}  // namespace cf
