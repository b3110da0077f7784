#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"

namespace cf::audio {

void registerTypes() {
    TypeRegistry::add<AudioSource>("AudioSource");
    TypeRegistry::add<AudioListener>("AudioListener");
    // Setting a loader empties its cache; do it once so clips loaded earlier stay shared.
    if (!Assets::hasLoader<AudioClip>())
        Assets::setLoader<AudioClip>([](const std::filesystem::path& file) { return AudioClip::loadWav(file); });
    if (!Assets::hasLoader<AudioMixer>())
        Assets::setLoader<AudioMixer>([](const std::filesystem::path& file) { return AudioMixer::load(file); });
}

}  // namespace cf::audio
