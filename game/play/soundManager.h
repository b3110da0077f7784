#pragma once
// The level's sound-effect player. Callers ask by meaning through the static operations, which
// do nothing while no player is registered; each meaning is a fixed slot of `etcSounds`, and a
// sound that is already playing is not started again.
//
//   slot 0 error, 1 fuel, 2 crash, 3 crash follow-up (timeMax after a crash), 4 missile, 5 nitro
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;

class soundManager : public Behaviour {
public:
    static inline SceneSingleton<soundManager> instance;

    std::vector<AssetRef<AudioClip>> taskClips;
    Ref<AudioSource> taskCompAS;
    std::vector<Ref<AudioSource>> etcSounds;
    bool boolNextSound = false;
    float timeMax = 0.5f;

    void awake() override;
    void start() override;
    void update() override;

    static void playErrorSound();
    static void playFuelSound();
    static void playCrashSound();
    static void playMissileFireSound();
    static void playNitroSound();
    static void stopNitroSound();

    void playSoundsETC(int index);
    void stopSoundsETC(int index);
    void playTaskCompSound();
    int getIndex(const std::vector<AssetRef<AudioClip>>& clips) const;

    static void reflect(Reflector<soundManager>& r);

private:
    AudioSource* slot(int index, const char* what) const;
    float delta = 0.f;
};

}  // namespace cf
