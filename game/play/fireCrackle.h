#pragma once
// The burning building's crackle follows its fire bar: loudest (`loudest`) with the bar full,
// quieter as the water beats it down, and silent once the bar is at `out` or below (the fire
// is out); it comes back if the fire does. Without a bar it burns at `loudest`.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class Image;

class fireCrackle : public Behaviour {
public:
    Ref<Image> bar;
    Ref<AudioSource> source;
    float loudest = 1.f;
    float out = 0.01f;

    void update() override;
    void onApplicationPause(bool paused) override { background_ = paused; }

    // The volume the fire's size asks for now.
    float wantedVolume() const;

    static void reflect(Reflector<fireCrackle>& r);

private:
    bool background_ = false;
};

}  // namespace cf
