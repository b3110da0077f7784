#pragma once
// A sound player on an object. `play` starts its clip from the beginning (looped when `loop`
// is on); `playOneShot` lays another clip over whatever plays, at a share of the volume.
// `isPlaying` is true until the clip's length has passed on the device's clock, which runs on
// unscaled time: a slowed or frozen game does not hold its sounds, and a looped clip plays
// until stopped. Disabling the source or deactivating its object stops it; with playOnAwake
// it starts again whenever it is enabled.
//
// Output goes through a mixer group when `mixer` is set ("Music", "FX": their volume
// parameters then scale it), and always through the global listener volume.
//
// With `spatialBlend` above 0 the source is heard from where its object is, relative to the
// scene's AudioListener: full volume within `minDistance`, falling off as minDistance/distance
// beyond it and silent past `maxDistance`, and panned to the side it is on. 0 is flat (the
// interface, music), 1 fully placed; between them the two mix.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class AudioSource : public Behaviour {
public:
    AssetRef<AudioClip> clip;
    AssetRef<AudioMixer> mixer;
    std::string mixerGroup = "Master";
    bool playOnAwake = true;
    float spatialBlend = 0.f;
    float minDistance = 1.f;
    float maxDistance = 500.f;

    ~AudioSource() override;

    void play();
    void playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.f);
    void playOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1.f);
    void stop();     // the clip and every one-shot
    void pause();    // holds them where they are
    void unPause();
    bool isPlaying() const;  // the clip or a one-shot; false while paused
    bool isPaused() const { return paused_; }
    float time() const;      // seconds into the clip

    void setClip(std::shared_ptr<const AudioClip> c);
    float volume() const { return std::clamp(volume_, 0.f, 1.f); }  // a scene file may say 2
    void setVolume(float v);  // 0..1, clamped; applies to what plays now
    float pitch() const { return pitch_; }
    void setPitch(float p);
    bool loop() const { return loop_; }
    void setLoop(bool on);
    bool mute() const { return mute_; }
    void setMute(bool on);

    // The attenuation (0..1) and pan (-1..1) heard now; 1 and 0 for a flat source.
    float distanceGain() const { return distanceGain_; }
    float pan() const { return pan_; }

    void onEnable() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;
    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<AudioSource>& r);

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    VoiceId startVoice(const std::shared_ptr<const AudioClip>& c, float volumeScale, bool looped);
    bool mayPlay(const char* what) const;
    void forgetEnded() const;
    void place();  // spatial attenuation and pan from the listener, onto every voice

    float distanceGain_ = 1.f;
    float pan_ = 0.f;

    float volume_ = 1.f;
    float pitch_ = 1.f;
    bool loop_ = false;
    bool mute_ = false;
    bool paused_ = false;
    VoiceId voice_ = 0;
    mutable std::vector<OneShot> oneShots_;
};

}  // namespace cf
