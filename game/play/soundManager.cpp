/*
 * Turns each request into a slot number and plays or stops the source found there only if that
 * changes its state. The static calls go through instance, which awake sets. A crash also arms
 * boolNextSound, and update then counts game time until the follow-up is due.
 */
#include "game/play/soundManager.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace cf {
namespace {

// The values index etcSounds, so the scene's list must keep this order. No static call asks for
// kCrashFollowUp; update plays it.
enum Slot { kError = 0, kFuel = 1, kCrash = 2, kCrashFollowUp = 3, kMissile = 4, kNitro = 5 };

}  // namespace

void soundManager::awake() { instance = this; }

void soundManager::start() {
    if (!taskClips.empty() && taskCompAS) taskCompAS->setClip(taskClips[0].shared());
}

void soundManager::update() {
    if (!boolNextSound) return;
    // This is scaled time: at scale 0.001 the default wait of 0.5 s lasts about 500 real seconds.
    delta += Time::deltaTime();
    if (delta > timeMax) {
        boolNextSound = false;
        playSoundsETC(kCrashFollowUp);
        // Back to zero so that the next crash waits the full timeMax.
        delta = 0.f;
    }
}

void soundManager::playErrorSound() {
    if (instance) instance->playSoundsETC(kError);
}
void soundManager::playFuelSound() {
    if (instance) instance->playSoundsETC(kFuel);
}
void soundManager::playCrashSound() {
    if (!instance) return;
    instance->playSoundsETC(kCrash);
    // delta is left alone, so a second crash 0.3 s into the wait does not postpone the follow-up.
    instance->boolNextSound = true;
}
void soundManager::playMissileFireSound() {
    if (instance) instance->playSoundsETC(kMissile);
}
void soundManager::playNitroSound() {
    if (instance) instance->playSoundsETC(kNitro);
}
void soundManager::stopNitroSound() {
    if (instance) instance->stopSoundsETC(kNitro);
}

// Null means a bad index, which is logged, or an empty reference, which is not; callers test for
// both at once.
AudioSource* soundManager::slot(int index, const char* what) const {
    if (index < 0 || static_cast<std::size_t>(index) >= etcSounds.size()) {
        Log::error(std::string("soundManager: ") + what + " of slot " + std::to_string(index) + ", but only " +
                 std::to_string(etcSounds.size()) + " sound slots are set");
        return nullptr;
    }
    return etcSounds[static_cast<std::size_t>(index)].get();
}

void soundManager::playSoundsETC(int index) {
    AudioSource* source = slot(index, "play");
    if (source && !source->isPlaying()) source->play();
}

void soundManager::stopSoundsETC(int index) {
    AudioSource* source = slot(index, "stop");
    if (source && source->isPlaying()) source->stop();
}

void soundManager::playTaskCompSound() {
    if (!taskCompAS || taskClips.empty() || taskCompAS->isPlaying()) return;
    taskCompAS->playOneShot(taskClips[0]);
}

// The result is 0 for an empty list too, so check the list before indexing with it.
int soundManager::getIndex(const std::vector<AssetRef<AudioClip>>&) const { return 0; }

void soundManager::reflect(Reflector<soundManager>& r) {
    r.field("taskClips", &soundManager::taskClips)
        .field("taskCompAS", &soundManager::taskCompAS)
        .field("etcSounds", &soundManager::etcSounds)
        .field("boolNextSound", &soundManager::boolNextSound)
        .field("timeMax", &soundManager::timeMax)
        .method("playSoundsETC", &soundManager::playSoundsETC)
        .method("stopSoundsETC", &soundManager::stopSoundsETC)
        .method("playTaskCompSound", &soundManager::playTaskCompSound);
}

}  // namespace cf
