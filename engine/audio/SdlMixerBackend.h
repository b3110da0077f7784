#pragma once
// Sound through SDL2_mixer, for a window. Opened only when asked; with SDL_AUDIODRIVER=dummy it
// opens a device that plays into nothing, which is how tests exercise it.
//
// SDL_mixer cannot change the speed of a sound, so pitch only shortens or lengthens how long
// the device's clock lets a voice play; the clock stops a voice that outlasts it.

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
    void start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float gain,
               bool loop) override;
    void stop(VoiceId voice) override;
    void setPaused(VoiceId voice, bool paused) override;
    void setGain(VoiceId voice, float gain) override;

    // The mixer channel a voice sounds on, -1 when it is silent (no file, or no channel free).
    int channelOf(VoiceId voice) const;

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
};

}  // namespace cf
