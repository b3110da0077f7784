#pragma once
// The process's sound output: every voice that plays, on one clock.
//
// The clock runs on unscaled time, advanced once per frame by the audio system: a sound card
// plays in real time whatever the game's time scale, so a 2 s clip started while the game is
// slowed to 0.001 is still over after 2 s. A voice plays until its clip's length (divided by
// its pitch) has passed on that clock; pausing it, or pausing the listener, stops the clock for
// it. Looping voices play until stopped.

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace cf {

class AudioMixer;

struct VoiceRequest {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.f;  // 0..1 (source volume times the one-shot scale)
    float pitch = 1.f;   // playback speed; its size counts, 0 holds the voice where it is
    bool loop = false;
    bool mute = false;   // still plays, silently
    std::shared_ptr<const AudioMixer> mixer;  // optional routing
    std::string group = "Master";
};

class AudioDevice {
public:
    // 0 when there is nothing to play (no clip, or a clip of no length).
    static VoiceId play(VoiceRequest request);
    static void stop(VoiceId voice);
    static void setPaused(VoiceId voice, bool paused);
    static void setVolume(VoiceId voice, float volume);
    static void setPitch(VoiceId voice, float pitch);
    static void setMute(VoiceId voice, bool mute);
    static void setLoop(VoiceId voice, bool loop);
    // Where the voice is heard from: `attenuation` (0..1) scales its gain for the distance to
    // the listener, `pan` (-1 left .. 1 right) places it between the speakers.
    static void setSpatial(VoiceId voice, float attenuation, float pan);

    // Started, not stopped, not paused, and its clip not over. A voice held by the listener's
    // pause still plays: it resumes where it was.
    static bool isPlaying(VoiceId voice);
    static bool isPaused(VoiceId voice);
    static float position(VoiceId voice);  // seconds into the clip

    static void setListenerVolume(float volume);  // 0..1, clamped
    static float listenerVolume();
    static void setListenerPaused(bool paused);
    static bool listenerPaused();

    // One frame of unscaled time: voices move on, ended ones are released, gains follow the
    // mixers. Negative or non-finite spans are ignored.
    static void advance(float unscaledSeconds);

    static AudioBackend& backend();
    // Voices that play go silent on the old backend and carry on, on the clock, on the new one.
    static void setBackend(std::unique_ptr<AudioBackend> backend);
    static std::size_t voiceCount();
    static void reset();  // no voices, listener at full volume and running, headless backend
};

}  // namespace cf
