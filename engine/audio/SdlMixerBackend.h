#pragma once
// Sound through SDL2_mixer, for a window. Opened only when asked; with SDL_AUDIODRIVER=dummy it
// opens a device that plays into nothing, which is how tests exercise it.
//
// SDL_mixer plays a sound only at the speed it was recorded, so each voice's channel carries a
// small effect that reads the sound itself at the voice's pitch (linear interpolation, on the
// mixer's thread, with no allocation): an engine note rises with the revs. The channel loops the
// sound whatever the voice asks, so a slowed voice is not cut off when the recording ends; the
// effect plays silence past the end of a voice that does not loop, and the device's clock stops
// it. Pan is SDL_mixer's own stereo panning effect.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace cf {

struct MixerLibrary;

class SdlMixerBackend : public AudioBackend {
public:
    // Null, with the reason in `error`, when SDL has no audio device to give.
    static std::unique_ptr<SdlMixerBackend> open(std::string& error);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    std::string_view name() const override { return "sdl2_mixer"; }
    void start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
               bool loop) override;
    void stop(VoiceId voice) override;
    void setPaused(VoiceId voice, bool paused) override;
    void setGain(VoiceId voice, float gain) override;
    void setPitch(VoiceId voice, float pitch) override;
    void setPan(VoiceId voice, float pan) override;

    // The mixer channel a voice sounds on, -1 when it is silent (no file, or no channel free).
    int channelOf(VoiceId voice) const;
    // Whether voices are played through the pitch effect (the device took 16-bit samples).
    bool pitches() const { return pitches_; }
    // Frames the pitch effect has read of a voice's sound so far (its place in the recording).
    double readPosition(VoiceId voice) const;

    // What the pitch effect of one channel reads. Written on the main thread while the channel
    // is halted (before the effect is registered, under SDL_mixer's lock); then only the mixer's
    // thread touches `position`, and `pitch` crosses threads atomically.
    struct Resampler {
        const std::int16_t* frames = nullptr;  // interleaved, the chunk's own buffer
        std::uint32_t count = 0;               // frames (a sample for each channel)
        int channels = 2;                      // the device's
        bool loop = false;
        double position = 0.0;
        std::atomic<float> pitch{1.f};
        std::atomic<double> shownPosition{0.0};  // for readPosition, published per buffer
        // The next `outFrames` frames at the pitch: linear interpolation, no locks, no
        // allocation. Past the end: round again when looping, else silence.
        void read(std::int16_t* out, int outFrames);
    };

private:
    class Passkey {
        friend class SdlMixerBackend;
        Passkey() = default;
    };

public:
    SdlMixerBackend(Passkey, const MixerLibrary& mixer) : mix_(mixer) {}  // made only by open()

private:
    struct ChunkFree {
        void (*release)(Mix_Chunk*) = nullptr;
        void operator()(Mix_Chunk* chunk) const { release(chunk); }
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkFree>;
    Mix_Chunk* chunkFor(const AudioClip& clip);
    int freeChannel();  // -1 when every channel is busy

    const MixerLibrary& mix_;
    // Loaded once per file; a file that fails to load stays silent and is reported once.
    std::map<std::string, Chunk> chunks_;
    std::map<VoiceId, int> channels_;
    std::vector<VoiceId> channelOwner_;  // per channel: the voice that last started there
    std::vector<std::unique_ptr<Resampler>> resamplers_;  // per channel; stable addresses
    bool pitches_ = false;
    int deviceChannels_ = 2;
    void growChannels(int count);
};

}  // namespace cf
