/*
 * Starts one engine tween from the component's settings when start runs. The tween system carries
 * it on from there, so changing the fields afterwards does not restart it.
 */
#include "game/actors/tweenGeneric.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/Tween.h"

namespace cf {

void tweenGeneric::start() {
    // Any mode other than rotate or scale ends up as a move.
    const TweenKind kind = mode == modes::rotate  ? TweenKind::rotate
                           : mode == modes::scale ? TweenKind::scale
                                                  : TweenKind::move;
    // Options are passed by string key, so the compiler does not notice a misspelt one.
    Tween::start(kind, gameObject(),
                 {{"x", rot.x},
                  {"y", rot.y},
                  {"z", rot.z},
                  {"time", time},
                  {"delay", delay},
                  {"isLocal", isLocal},
                  {"easetype", easeT},
                  {"looptype", loopT}});
}

void tweenGeneric::reflect(Reflector<tweenGeneric>& r) {
    r.field("mode", &tweenGeneric::mode)
        .field("pos", &tweenGeneric::pos)
        .field("rot", &tweenGeneric::rot)
        .field("time", &tweenGeneric::time)
        .field("delay", &tweenGeneric::delay)
        .field("easeT", &tweenGeneric::easeT)
        .field("loopT", &tweenGeneric::loopT)
        .field("isLocal", &tweenGeneric::isLocal);
}

}  // namespace cf
