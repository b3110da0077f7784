/*
 * Keeps a clock for each voice and tells a backend what should be heard. play() enters a voice in
 * a shared map and starts it, the setters change the stored request, and advance() moves positions
 * on and drops voices that reach their end. Whether a voice plays is answered from the map,
 * without asking the backend. All calls share one state object with no lock, so they must not
 * overlap between threads.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace cf {
namespace {

// Frame times are sums of floats; a clip as long as a whole number of frames must not play one
// frame longer because of rounding.
constexpr double endSlack = 1e-6;

// The request holds cleaned values; gain and pan remember what was last sent, so unchanged values
// cost no backend call.
struct Voice {
    VoiceRequest request;
    double position = 0.0;  // seconds into the clip
    bool paused = false;
    float gain = 0.f;       // last gain sent to the backend
    float distance = 1.f;   // attenuation by the distance to the listener, 0..1
    float pan = 0.f;        // last pan sent to the backend
};

struct Device {
    std::map<VoiceId, Voice> voices;
    VoiceId nextId = 1;
    float listenerVolume = 1.f;
    bool listenerPaused = false;
    std::unique_ptr<AudioBackend> backend = std::make_unique<HeadlessAudioBackend>();
};

Device& device() {
    static Device d;
    return d;
}

// Setters pass the current value as fallback, so NaN or infinity leaves a voice as it was.
float sanitized(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// Volume 0.5, group 0.5, distance 0.8 and listener 1 give 0.2. Mute leaves the stored volume
// alone, so unmuting restores it.
float gainOf(const Voice& v) {
    const VoiceRequest& r = v.request;
    if (r.mute) return 0.f;
    const float group = r.mixer ? r.mixer->groupGain(r.group) : 1.f;
    return r.volume * group * v.distance * device().listenerVolume;
}

bool pausedOnDevice(const Voice& v) { return v.paused || device().listenerPaused; }

// The pointer holds until that voice is erased; adding other voices does not move map entries.
Voice* find(VoiceId id) {
    auto& voices = device().voices;
    const auto it = voices.find(id);
    return it == voices.end() ? nullptr : &it->second;
}

void sendGain(VoiceId id, Voice& v) {
    const float gain = gainOf(v);
    if (gain != v.gain) {
        v.gain = gain;
        device().backend->setGain(id, gain);
    }
}

}  // namespace

VoiceId AudioDevice::play(VoiceRequest request) {
    // A clip of no length is over before a device could start it.
    if (!request.clip || request.clip->samples() == 0) return 0;
    request.volume = sanitized(request.volume, 0.f, 1.f, 1.f);
    request.pitch = sanitized(request.pitch, -3.f, 3.f, 1.f);
    Device& d = device();
    const VoiceId id = d.nextId++;
    Voice& v = d.voices[id];
    v.request = std::move(request);
    // Must follow the move above, since gainOf() reads the stored request.
    v.gain = gainOf(v);
    d.backend->start(id, v.request.clip, v.gain, v.request.pitch, v.request.loop);
    // start() takes no paused flag, so a voice begun under a paused listener is paused straight
    // after.
    if (d.listenerPaused) d.backend->setPaused(id, true);
    return id;
}

void AudioDevice::stop(VoiceId voice) {
    if (device().voices.erase(voice)) device().backend->stop(voice);
}

void AudioDevice::setPaused(VoiceId voice, bool paused) {
    Voice* v = find(voice);
    if (!v || v->paused == paused) return;
    // While the listener is paused, a voice's own pause changes nothing on the backend, so only a
    // change in the combined state is sent.
    const bool before = pausedOnDevice(*v);
    v->paused = paused;
    if (pausedOnDevice(*v) != before) device().backend->setPaused(voice, pausedOnDevice(*v));
}

void AudioDevice::setVolume(VoiceId voice, float volume) {
    if (Voice* v = find(voice)) {
        v->request.volume = sanitized(volume, 0.f, 1.f, v->request.volume);
        sendGain(voice, *v);
    }
}

void AudioDevice::setPitch(VoiceId voice, float pitch) {
    Voice* v = find(voice);
    if (!v) return;
    const float before = v->request.pitch;
    v->request.pitch = sanitized(pitch, -3.f, 3.f, before);
    if (v->request.pitch != before) device().backend->setPitch(voice, v->request.pitch);
}

void AudioDevice::setSpatial(VoiceId voice, float attenuation, float pan) {
    Voice* v = find(voice);
    if (!v) return;
    v->distance = sanitized(attenuation, 0.f, 1.f, v->distance);
    sendGain(voice, *v);
    pan = sanitized(pan, -1.f, 1.f, v->pan);
    if (pan != v->pan) {
        v->pan = pan;
        device().backend->setPan(voice, pan);
    }
}

void AudioDevice::setMute(VoiceId voice, bool mute) {
    if (Voice* v = find(voice)) {
        v->request.mute = mute;
        sendGain(voice, *v);
    }
}

void AudioDevice::setLoop(VoiceId voice, bool loop) {
    if (Voice* v = find(voice)) v->request.loop = loop;
}

// Ignores the listener's pause: a voice held only by that still counts as playing. An ended voice
// has left the map and gives false.
bool AudioDevice::isPlaying(VoiceId voice) {
    const Voice* v = find(voice);
    return v && !v->paused;
}

bool AudioDevice::isPaused(VoiceId voice) {
    const Voice* v = find(voice);
    return v && v->paused;
}

float AudioDevice::position(VoiceId voice) {
    const Voice* v = find(voice);
    return v ? static_cast<float>(v->position) : 0.f;
}

void AudioDevice::setListenerVolume(float volume) {
    device().listenerVolume = sanitized(volume, 0.f, 1.f, device().listenerVolume);
    for (auto& [id, v] : device().voices) sendGain(id, v);
}

float AudioDevice::listenerVolume() { return device().listenerVolume; }

void AudioDevice::setListenerPaused(bool paused) {
    Device& d = device();
    if (d.listenerPaused == paused) return;
    d.listenerPaused = paused;
    // Voices paused on their own stay paused when the listener resumes.
    for (const auto& [id, v] : d.voices)
        if (!v.paused) d.backend->setPaused(id, paused);
}

bool AudioDevice::listenerPaused() { return device().listenerPaused; }

void AudioDevice::advance(float unscaledSeconds) {
    Device& d = device();
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds <= 0.f) return;
    for (auto it = d.voices.begin(); it != d.voices.end();) {
        const VoiceId id = it->first;
        Voice& v = it->second;
        if (!pausedOnDevice(v)) {
            const double length = v.request.clip->length();
            v.position += double(unscaledSeconds) * std::fabs(v.request.pitch);
            if (v.position + endSlack >= length) {
                if (!v.request.loop || length <= 0.0) {
                    // Erasing ends the life of v, so the id copied earlier is used for the stop,
                    // and continue skips the gain update below.
                    it = d.voices.erase(it);
                    d.backend->stop(id);
                    continue;
                }
                // Keeps the overshoot, so a 1 s loop at 2.3 s goes on from 0.3 s, even after
                // several rounds in one step.
                v.position = std::fmod(v.position, length);
            }
        }
        // Runs for paused voices too; a changed mixer group gain is picked up here.
        sendGain(id, v);
        ++it;
    }
}

AudioBackend& AudioDevice::backend() { return *device().backend; }

void AudioDevice::setBackend(std::unique_ptr<AudioBackend> backend) {
    Device& d = device();
    if (!backend) backend = std::make_unique<HeadlessAudioBackend>();
    // The old backend must be told to stop before the next line destroys it.
    for (const auto& [id, v] : d.voices) d.backend->stop(id);
    d.backend = std::move(backend);
    // The new device starts each voice from its beginning; the clock keeps its place.
    for (const auto& [id, v] : d.voices) {
        d.backend->start(id, v.request.clip, v.gain, v.request.pitch, v.request.loop);
        // A pan of 0 is not sent, which relies on start() beginning a voice in the centre.
        if (v.pan != 0.f) d.backend->setPan(id, v.pan);
        if (pausedOnDevice(v)) d.backend->setPaused(id, true);
    }
}

std::size_t AudioDevice::voiceCount() { return device().voices.size(); }

void AudioDevice::reset() {
    Device& d = device();
    for (const auto& [id, v] : d.voices) d.backend->stop(id);
    // Puts back a headless backend, full listener volume and no pause. Ids begin again at 1, so
    // ids from before a reset must not be used after it.
    d = Device{};
}

}  // namespace cf
