#pragma once
// Turns every direct child about its own up axis by `speed` degrees on every second frame
// (rotating pick-ups share one of these on their parent).
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class childrenSpinner : public Behaviour {
public:
    float speed = 0.f;

    void update() override;

    static void reflect(Reflector<childrenSpinner>& r);

private:
    int flg = 0;
};

}  // namespace cf
