/*
 * Runs a looping scale tween on the object and gates it with two flags. start() records the
 * object's current scale and sets play; until then pause, resume and pauseStop do nothing. After
 * that, pauseB lets a pause through only while running and a resume only while paused.
 */
#include "game/actors/scaleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/Tween.h"

namespace cf {

void scaleEffect::start() {
    origScale = transform().localScale();
    // A starting scale of 1.1 on an axis gives a target of 1.2; scl plays no part.
    sclV = origScale + origScale / 11.f;
    Tween::scaleTo(gameObject(), {{"x", sclV.x},
                                  {"y", sclV.y},
                                  {"z", sclV.z},
                                  {"time", time},
                                  {"easetype", "linear"},
                                  {"looptype", "pingPong"}});
    play = true;
    pauseB = false;
}

void scaleEffect::pause() {
    if (!play || pauseB) return;
    Tween::pause(gameObject());
    pauseB = true;
}

void scaleEffect::resume() {
    if (!play || !pauseB) return;
    Tween::resume(gameObject());
    pauseB = false;
}

void scaleEffect::pauseStop() {
    if (!play || pauseB) return;
    Tween::pause(gameObject());
    pauseB = true;
    // Restored after the pause, so that a running tween does not overwrite it.
    transform().setLocalScale(origScale);
}

void scaleEffect::reflect(Reflector<scaleEffect>& r) {
    r.field("time", &scaleEffect::time)
        .field("scl", &scaleEffect::scl)
        .field("origScale", &scaleEffect::origScale)
        .field("play", &scaleEffect::play)
        .method("pause", &scaleEffect::pause)
        .method("resume", &scaleEffect::resume)
        .method("pauseStop", &scaleEffect::pauseStop);
}

}  // namespace cf
