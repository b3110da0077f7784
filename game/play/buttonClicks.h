#pragma once
// Every button of the scene clicks: when this starts, each Button of its own scene (shown or
// hidden) gets a listener that plays `source` on a click the button takes. Buttons whose own
// calls already play a click ("playButtonSound") are left as they are, so none clicks twice,
// and so are buttons kept across scene loads.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;

class buttonClicks : public Behaviour {
public:
    Ref<AudioSource> source;

    void start() override;

    int buttonsHeard() const { return heard_; }

    static void reflect(Reflector<buttonClicks>& r);

private:
    int heard_ = 0;
};

}  // namespace cf
