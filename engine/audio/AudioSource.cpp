/*
 * Plays one main voice and any number of overlapping one-shots for a game object, all through ids
 * handed out by the audio device. play() and playOneShot() both go through startVoice(), which
 * copies the source's settings into a request; later changes reach running voices only because the
 * setters forward them to each id. The paused flag belongs to the source as a whole, so it also
 * decides how new one-shots start. While voices exist and the source is spatial, lateUpdate()
 * works out distance gain and pan again and sends them on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace cf {

// The device owns the voices and knows nothing of this object, so a looping one would play on with
// nobody left to stop it.
AudioSource::~AudioSource() { stop(); }

// `what` completes the logged sentence. A source that is enabled yet not active must sit on an
// inactive object, which is how the message tells the two cases apart.
bool AudioSource::mayPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    detail::logError("AudioSource on '" + name() + "': cannot " + what + " while the source is " +
                     (enabled() ? "on an inactive object" : "disabled"));
    return false;
}

VoiceId AudioSource::startVoice(const std::shared_ptr<const AudioClip>& c, float volumeScale, bool looped) {
    VoiceRequest request;
    request.clip = c;
    // One-shots multiply their own scale in: a source at 0.5 with a scale of 0.4 plays at 0.2.
    request.volume = volume() * volumeScale;
    request.pitch = pitch_;
    request.loop = looped;
    request.mute = mute_;
    if (mixer) {
        request.mixer = mixer.shared();
        // An unknown group would bypass every level of the mixer, even Master.
        if (mixer->hasGroup(mixerGroup)) {
            request.group = mixerGroup;
        } else {
            detail::logError("AudioSource on '" + name() + "': mixer '" + mixer->name() + "' has no group '" +
                             mixerGroup + "'; playing through Master");
        }
    }
    const VoiceId id = AudioDevice::play(std::move(request));
    // Matters for one-shots fired on a paused source: they are held from the start until unPause()
    // or play(). play() itself clears the flag before it gets here.
    if (id != 0 && paused_) AudioDevice::setPaused(id, true);
    // Placed at once, since waiting for lateUpdate() would let a distant sound start at full gain
    // in the centre.
    if (id != 0 && spatialBlend > 0.f) {
        place();
        AudioDevice::setSpatial(id, distanceGain_, pan_);
    }
    return id;
}

void AudioSource::play() {
    if (!mayPlay("play")) return;
    // The old main voice ends first, so calling play() again restarts the clip instead of layering
    // it. One-shots are left running, and paused ones resume because the source is no longer
    // paused.
    AudioDevice::stop(voice_);
    // Cleared before the clip check, so a source without a clip does not keep the id of the
    // stopped voice.
    voice_ = 0;
    paused_ = false;
    for (const OneShot& s : oneShots_) AudioDevice::setPaused(s.voice, false);
    if (!clip) return;  // nothing to play is not an error: a source may be silent by design
    voice_ = startVoice(clip.shared(), 1.f, loop_);
}

void AudioSource::playOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        detail::logError("AudioSource on '" + name() + "': playOneShot without a clip");
        return;
    }
    if (!mayPlay("play a one-shot")) return;
    // A scale that is not finite counts as 1 and a negative one as 0; values above 1 pass.
    if (!std::isfinite(volumeScale)) volumeScale = 1.f;
    volumeScale = std::max(volumeScale, 0.f);
    // Drops finished one-shots before adding another, so the list does not grow with every shot
    // fired.
    forgetEnded();
    // The scale is kept beside the id because setVolume() needs it to recompute this voice's
    // volume.
    if (const VoiceId id = startVoice(oneShot, volumeScale, false); id != 0) oneShots_.push_back(OneShot{id, volumeScale});
}

void AudioSource::playOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale) {
    playOneShot(oneShot.shared(), volumeScale);
}

void AudioSource::stop() {
    AudioDevice::stop(voice_);
    voice_ = 0;
    for (const OneShot& s : oneShots_) AudioDevice::stop(s.voice);
    oneShots_.clear();
    // Without this, a one-shot played after a pause and a stop would start held.
    paused_ = false;
}

void AudioSource::pause() {
    // Set even when nothing plays, so one-shots started later are held too.
    paused_ = true;
    AudioDevice::setPaused(voice_, true);
    for (const OneShot& s : oneShots_) AudioDevice::setPaused(s.voice, true);
}

void AudioSource::unPause() {
    paused_ = false;
    AudioDevice::setPaused(voice_, false);
    for (const OneShot& s : oneShots_) AudioDevice::setPaused(s.voice, false);
}

void AudioSource::forgetEnded() const {
    // A paused voice does not count as playing, so both tests are needed; with the first alone, a
    // paused one-shot would be forgotten and could no longer be resumed or stopped.
    std::erase_if(oneShots_, [](const OneShot& s) { return !AudioDevice::isPlaying(s.voice) && !AudioDevice::isPaused(s.voice); });
}

// True while the main voice or a one-shot plays, and false while the source is paused. Finished
// one-shots are cleared out on the way, even though the method is const.
bool AudioSource::isPlaying() const {
    if (AudioDevice::isPlaying(voice_)) return true;
    forgetEnded();
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const OneShot& s) { return AudioDevice::isPlaying(s.voice); });
}

// Follows the main voice only; one-shots do not show here.
float AudioSource::time() const { return AudioDevice::position(voice_); }

// A running voice keeps the clip it was started with; the new one is heard from the next play().
void AudioSource::setClip(std::shared_ptr<const AudioClip> c) { clip = AssetRef<AudioClip>(std::string(), std::move(c)); }

void AudioSource::setVolume(float v) {
    if (!std::isfinite(v)) {
        detail::logError("AudioSource on '" + name() + "': volume is not a number");
        return;
    }
    volume_ = std::clamp(v, 0.f, 1.f);
    AudioDevice::setVolume(voice_, volume_);
    // Each one-shot keeps its proportion: scale 0.5 under a new volume of 0.8 gives 0.4.
    for (const OneShot& s : oneShots_) AudioDevice::setVolume(s.voice, volume_ * s.scale);
}

void AudioSource::setPitch(float p) {
    if (!std::isfinite(p)) return;
    pitch_ = p;
    AudioDevice::setPitch(voice_, p);
    for (const OneShot& s : oneShots_) AudioDevice::setPitch(s.voice, p);
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    // One-shots are left out because they are started without looping and must end by themselves.
    AudioDevice::setLoop(voice_, on);
}

void AudioSource::setMute(bool on) {
    mute_ = on;
    AudioDevice::setMute(voice_, on);
    for (const OneShot& s : oneShots_) AudioDevice::setMute(s.voice, on);
}

void AudioSource::onEnable() {
    // Runs on each enabling, not just the first. As disabling stops all voices, the clip then
    // starts from the beginning.
    if (playOnAwake && clip) play();
}

// Only stores the gain and pan; the caller passes them to the device. With no blend or no current
// listener the sound is neutral: full gain, centred.
void AudioSource::place() {
    const float blend = std::clamp(spatialBlend, 0.f, 1.f);
    const AudioListener* listener = AudioListener::current.get();
    if (blend <= 0.f || !listener) {
        distanceGain_ = 1.f;
        pan_ = 0.f;
        return;
    }
    // In the listener's own space x points to its side, so turning the listener moves the sound
    // between the speakers.
    const glm::vec3 local = listener->transform().inverseTransformPoint(transform().position());
    const float distance = glm::length(local);
    // The floor keeps the divisor above zero when minDistance is 0 or negative.
    const float nearest = std::max(minDistance, 0.01f);
    float placed = 1.f;
    // With minDistance 2 and maxDistance 20, the gain is 1 up to 2, 0.25 at 8, just over 0.1 short
    // of 20 and 0 from there on. A maxDistance below the near limit is raised to it.
    if (distance >= std::max(maxDistance, nearest)) placed = 0.f;
    else if (distance > nearest) placed = nearest / distance;
    // Almost on top of the listener there is no usable direction, so the sound stays centred.
    const float side = distance > 1e-3f ? std::clamp(local.x / distance, -1.f, 1.f) : 0.f;
    // Mixes between flat and placed sound: a placed gain of 0.25 at blend 0.5 gives 1 - 0.75 * 0.5
    // = 0.625.
    distanceGain_ = 1.f + (placed - 1.f) * blend;
    pan_ = side * blend;
}

void AudioSource::lateUpdate() {
    // voice_ keeps its id after the clip has ended, until play() or stop(), so a non-zero id does
    // not mean that something is heard.
    if (spatialBlend <= 0.f || (voice_ == 0 && oneShots_.empty())) return;
    place();
    AudioDevice::setSpatial(voice_, distanceGain_, pan_);
    for (const OneShot& s : oneShots_) AudioDevice::setSpatial(s.voice, distanceGain_, pan_);
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

// "playing" covers one-shots as well as the main voice.
void AudioSource::snapshot(json::Value& out) const {
    out.set("playing", isPlaying());
    out.set("volume", volume());
    // Most sources play as recorded; the ones that change pitch (engine notes) show it.
    if (pitch_ != 1.f) out.set("pitch", pitch_);
}

// setVolume and setMute are listed as methods beside their fields because the setters also pass
// the change on to running voices.
void AudioSource::reflect(Reflector<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume_)
        .field("pitch", &AudioSource::pitch_)
        .field("loop", &AudioSource::loop_)
        .field("mute", &AudioSource::mute_)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mixer", &AudioSource::mixer)
        .field("mixerGroup", &AudioSource::mixerGroup)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("pause", &AudioSource::pause)
        .method("unPause", &AudioSource::unPause)
        .method<float>("setVolume", &AudioSource::setVolume)
        .method<bool>("setMute", &AudioSource::setMute);
}

}  // namespace cf
