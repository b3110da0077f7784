#pragma once
// Makes a menu text blink: its text is switched on and off every `time` seconds, after a
// first wait of `delay` seconds, for as long as the object lives.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace cf {

template <class T>
class Reflector;
class Text;

class blinkEffectText : public Behaviour {
public:
    float delay = 0.f;
    float time = 1.f;

    void start() override;

    static void reflect(Reflector<blinkEffectText>& r);

private:
    Routine blink();

    Ref<Text> img;
};

}  // namespace cf
