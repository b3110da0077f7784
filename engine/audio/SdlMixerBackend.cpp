#include "engine/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

namespace cf {
namespace {

constexpr int startChannels = 32;
constexpr int maxChannels = 256;

int mixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    const MixerLibrary* mix = mixerLibrary(error);
    if (mix == nullptr) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if (mix->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto backend = std::make_unique<SdlMixerBackend>(Passkey{}, *mix);
    backend->channelOwner_.assign(static_cast<std::size_t>(mix->allocateChannels(startChannels)), 0);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    mix_.haltChannel(-1);
    chunks_.clear();  // before the device closes
    mix_.closeAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerBackend::chunkFor(const AudioClip& clip) {
    if (clip.file().empty()) return nullptr;
    const std::string key = clip.file().string();
    auto it = chunks_.find(key);
    if (it == chunks_.end()) {
        std::string error = "cannot be read";
        const auto bytes = platform::readAsset(clip.file(), &error);
        // The chunk keeps its own copy of the samples; the file's bytes may go after this.
        Chunk chunk(bytes ? mix_.loadWavRw(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
                          : nullptr,
                    ChunkFree{mix_.freeChunk});
        if (!bytes) Mix_SetError("%s", error.c_str());
        if (!chunk) Log::error("audio: cannot play " + key + ": " + Mix_GetError());
        it = chunks_.emplace(key, std::move(chunk)).first;
    }
    return it->second.get();
}

int SdlMixerBackend::freeChannel() {
    int channel = mix_.groupAvailable(-1);
    const int have = static_cast<int>(channelOwner_.size());
    if (channel < 0 && have < maxChannels) {
        channelOwner_.resize(static_cast<std::size_t>(mix_.allocateChannels(std::min(have * 2, maxChannels))), 0);
        channel = mix_.groupAvailable(-1);
    }
    return channel;
}

void SdlMixerBackend::start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float gain,
                            bool loop) {
    Mix_Chunk* chunk = clip ? chunkFor(*clip) : nullptr;
    if (!chunk) return;
    const int channel = freeChannel();
    if (channel < 0) return;  // every channel busy: this voice stays silent
    // The level goes on first, so the sound is never heard at the channel's previous level.
    mix_.volume(channel, mixVolume(gain));
    if (mix_.playChannelTimed(channel, chunk, loop ? -1 : 0, -1) < 0) return;
    channels_[voice] = channel;
    channelOwner_[static_cast<std::size_t>(channel)] = voice;
}

int SdlMixerBackend::channelOf(VoiceId voice) const {
    const auto it = channels_.find(voice);
    // A channel that finished on its own may since carry another voice.
    if (it == channels_.end() || channelOwner_[static_cast<std::size_t>(it->second)] != voice) return -1;
    return it->second;
}

void SdlMixerBackend::stop(VoiceId voice) {
    if (const int channel = channelOf(voice); channel >= 0) {
        mix_.haltChannel(channel);
        channelOwner_[static_cast<std::size_t>(channel)] = 0;
    }
    channels_.erase(voice);
}

void SdlMixerBackend::setPaused(VoiceId voice, bool paused) {
    if (const int channel = channelOf(voice); channel >= 0) {
        if (paused) mix_.pause(channel);
        else mix_.resume(channel);
    }
}

void SdlMixerBackend::setGain(VoiceId voice, float gain) {
    if (const int channel = channelOf(voice); channel >= 0) mix_.volume(channel, mixVolume(gain));
}

}  // namespace cf
