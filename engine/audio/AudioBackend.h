#pragma once
// Where sound goes. The device's clock decides what is playing; a backend only makes it audible
// (or not), so "is playing" reads the same with a sound card, with SDL's dummy driver and in a
// silent headless run.

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

namespace cf {

class AudioClip;
using VoiceId = std::uint64_t;  // 0: no voice

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view name() const = 0;
    // gain: final linear level (source, one-shot scale, mute, mixer groups, listener volume,
    // distance). pitch: playback speed, 1 as recorded; its sign is ignored.
    virtual void start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float gain,
                       float pitch, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setPaused(VoiceId voice, bool paused) = 0;
    virtual void setGain(VoiceId voice, float gain) = 0;
    virtual void setPitch(VoiceId voice, float pitch) = 0;
    // Where the voice sounds between the speakers: -1 left, 0 centre, 1 right.
    virtual void setPan(VoiceId voice, float pan) = 0;
};

// The default: no device, nothing audible. It keeps what it was told so tests can see what
// would reach the speakers.
class HeadlessAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        float gain = 1.f;
        float pitch = 1.f;
        float pan = 0.f;
        bool loop = false;
        bool paused = false;
    };

    std::string_view name() const override { return "headless"; }
    void start(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float gain, float pitch,
               bool loop) override {
        voices_[voice] = Voice{clip, gain, pitch, 0.f, loop, false};
    }
    void stop(VoiceId voice) override { voices_.erase(voice); }
    void setPaused(VoiceId voice, bool paused) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
    }
    void setGain(VoiceId voice, float gain) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
    }
    void setPitch(VoiceId voice, float pitch) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.pitch = pitch;
    }
    void setPan(VoiceId voice, float pan) override {
        if (auto it = voices_.find(voice); it != voices_.end()) it->second.pan = pan;
    }

    const std::map<VoiceId, Voice>& voices() const { return voices_; }

private:
    std::map<VoiceId, Voice> voices_;
};

}  // namespace cf
