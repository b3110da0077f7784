/*
 * Plays voices on SDL_mixer channels. start() loads a clip's file once into a cached chunk, takes
 * a free channel and, where the device format allows, registers a resampler that reads the chunk
 * at the voice's pitch. `channels_` maps a voice to its channel and `channelOwner_` maps back;
 * later calls go through channelOf(), which wants both to agree, so a call for an ended voice
 * leaves the channel's next sound alone. While a voice plays, its resampler trades pitch and
 * position with the mixer's thread through atomics.
 */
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

// Gains above 1, which a boosted mixer group can produce, play at full volume. MIX_MAX_VOLUME is
// 128, so 0.25 becomes 32.
int mixVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// The channel's buffer is replaced by the recording read at the voice's pitch. Runs on the
// mixer's thread for every buffer of the channel.
void SDLCALL resample(int, void* stream, int bytes, void* data) {
    auto* r = static_cast<SdlMixerBackend::Resampler*>(data);
    // Two bytes per sample: 4096 bytes in stereo are 1024 frames.
    r->read(static_cast<std::int16_t*>(stream), bytes / (2 * r->channels));
}

}  // namespace

// Steps through the clip by `pitch` frames per output frame and blends the two nearest: at pitch
// 1.5 the second output frame lies halfway between frames 1 and 2. The pitch is read once per
// call, so a change is heard from the next buffer on. Its sign is dropped.
void SdlMixerBackend::Resampler::read(std::int16_t* out, int outFrames) {
    const double step = std::fabs(static_cast<double>(pitch.load(std::memory_order_relaxed)));
    const double length = count;
    double at = position;
    for (int k = 0; k < outFrames; ++k) {
        if (at >= length) {
            if (!loop || count == 0) {
                std::fill(out + channels * k, out + channels * outFrames, std::int16_t{0});
                break;
            }
            // Keeps the fraction across the seam: with 100 frames, 101.5 goes on at 1.5.
            at = std::fmod(at, length);
        }
        const auto i = static_cast<std::uint32_t>(at);
        // The last frame blends into the first when looping and holds its own value otherwise.
        const std::uint32_t j = i + 1 < count ? i + 1 : (loop ? 0 : i);
        const float t = static_cast<float>(at - i);
        for (int c = 0; c < channels; ++c) {
            const float a = frames[channels * i + c], b = frames[channels * j + c];
            out[channels * k + c] = static_cast<std::int16_t>(std::lround(a + (b - a) * t));
        }
        at += step;
    }
    position = at;
    shownPosition.store(at, std::memory_order_relaxed);
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string& error) {
    const MixerLibrary* mix = mixerLibrary(error);
    if (mix == nullptr) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    if (mix->openAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        // Undoes the SDL_InitSubSystem above, as no backend will exist whose destructor could.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto backend = std::make_unique<SdlMixerBackend>(Passkey{}, *mix);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The resampler reads chunks as native signed 16-bit samples, so any other format turns pitch
    // off.
    backend->pitches_ = mix->querySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS && channels > 0;
    backend->deviceChannels_ = std::max(channels, 1);
    if (!backend->pitches_) Log::error("audio: the device does not take 16-bit samples; sounds play at their recorded pitch");
    backend->growChannels(startChannels);
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // -1 halts every channel, so none is still reading a chunk when the cache is emptied.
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
        // Puts the read error where Mix_GetError finds it, so one log line serves both kinds of
        // failure.
        if (!bytes) Mix_SetError("%s", error.c_str());
        if (!chunk) Log::error("audio: cannot play " + key + ": " + Mix_GetError());
        // A failed load is cached as null too, so it is logged once per file and not retried at
        // every play.
        it = chunks_.emplace(key, std::move(chunk)).first;
    }
    return it->second.get();
}

void SdlMixerBackend::growChannels(int count) {
    // The tables follow the count the mixer reports. Resamplers are held by pointer, so growing
    // the vector does not move one that the mixer's thread is using.
    const auto have = static_cast<std::size_t>(mix_.allocateChannels(count));
    channelOwner_.resize(have, 0);
    while (resamplers_.size() < have) resamplers_.push_back(std::make_unique<Resampler>());
}

// Doubles the channels when all are busy, 32, 64, 128, 256, and then returns -1.
int SdlMixerBackend::freeChannel() {
    int channel = mix_.groupAvailable(-1);
    const int have = static_cast<int>(channelOwner_.size());
    if (channel < 0 && have < maxChannels) {
        growChannels(std::min(have * 2, maxChannels));
        channel = mix_.groupAvailable(-1);
    }
    return channel;
}

void SdlMixerBackend::start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
                            bool loop) {
    Mix_Chunk* chunk = clip ? chunkFor(*clip) : nullptr;
    if (!chunk) return;
    const int channel = freeChannel();
    if (channel < 0) return;  // every channel busy: this voice stays silent
    // The level goes on first, so the sound is never heard at the channel's previous level.
    mix_.volume(channel, mixVolume(gain));
    if (pitches_) {
        // A free channel has no effects left (SDL_mixer drops them when a channel ends), and
        // registering takes the mixer's lock, which publishes these fields to its thread.
        Resampler& r = *resamplers_[static_cast<std::size_t>(channel)];
        r.frames = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        r.channels = deviceChannels_;
        r.count = chunk->alen / static_cast<Uint32>(2 * deviceChannels_);
        r.loop = loop;
        r.position = 0.0;
        r.pitch.store(pitch, std::memory_order_relaxed);
        r.shownPosition.store(0.0, std::memory_order_relaxed);
        if (mix_.registerEffect(channel, resample, nullptr, &r) == 0) {
            Log::error(std::string("audio: no pitch for ") + clip->name() + ": " + Mix_GetError());
        }
    }
    // With the resampler the channel always loops, because a pass of the channel is not a pass of
    // the sound: at pitch 0.5 the clip takes two. After the end of an unlooped clip read() writes
    // silence, and the channel stays taken until stop().
    if (mix_.playChannelTimed(channel, chunk, loop || pitches_ ? -1 : 0, -1) < 0) {
        mix_.unregisterAllEffects(channel);
        return;
    }
    channels_[voice] = channel;
    channelOwner_[static_cast<std::size_t>(channel)] = voice;
}

double SdlMixerBackend::readPosition(VoiceId voice) const {
    const int channel = channelOf(voice);
    return channel < 0 ? 0.0 : resamplers_[static_cast<std::size_t>(channel)]->shownPosition.load(std::memory_order_relaxed);
}

void SdlMixerBackend::setPitch(VoiceId voice, float pitch) {
    if (const int channel = channelOf(voice); channel >= 0)
        resamplers_[static_cast<std::size_t>(channel)]->pitch.store(pitch, std::memory_order_relaxed);
}

void SdlMixerBackend::setPan(VoiceId voice, float pan) {
    const int channel = channelOf(voice);
    if (channel < 0) return;
    // Full on the near side, fading on the far one; the centre keeps both at full, which also
    // takes SDL_mixer's panning effect off the channel.
    const float p = std::clamp(pan, -1.f, 1.f);
    // A pan of 0.5 gives 128 on the left and 255 on the right.
    const auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p)));
    mix_.setPanning(channel, left, right);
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
    // Outside the condition, so the entry of a voice whose channel has passed to another is
    // dropped too.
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
