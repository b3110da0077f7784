/*
 * Plays a list of tween steps from one coroutine that start() launches. Each pass starts the step
 * at flg, advances flg and then waits for the following step's time plus delay. For steps of (time
 * 2, delay 1) and (time 4, delay 0.5), the second starts about 4.5 s after the first and the event
 * follows 3 s later.
 */
#include "game/missions/tweenCutscene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/motion/Tween.h"
#include "engine/platform/Log.h"
#include "game/progress/gameGlobals.h"

namespace cf {

void tweenCutscene::start() {
    if (transes.empty()) {
        Log::error("cutscene_1 on " + gameObject().name() + ": no steps to play");
        return;
    }
    startCoroutine(sequence());
}

Routine tweenCutscene::sequence() {
    for (;;) {
        co_await waitSeconds(kFirstWait);
        // This runs on every pass, so camera 0 is selected again at each step.
        gameGlobals::oneTrueAmongAll(cams, 0);
        const int started = flg;
        startStep(transes[static_cast<std::size_t>(started)]);
        ++flg;
        // Index 1 is the second step, so a one-step sequence never switches the snow on.
        if (started == 1 && exa_snow) exa_snow->setActive(true);
        // Leaving here keeps the lookup below from reading past the last step.
        if (flg >= static_cast<int>(transes.size())) break;
        const transition& next = transes[static_cast<std::size_t>(flg)];
        co_await waitSeconds(next.time + next.delay);
    }
    co_await waitSeconds(kEndWait);
    Log::info("end");
    afterCutscene.invoke();
}

void tweenCutscene::startStep(const transition& t) const {
    // A step without a target animates nothing, but the pause before it still counts its time and
    // delay.
    if (!t.go) return;
    const TweenArgs args{{"x", t.rot.x},         {"y", t.rot.y},           {"z", t.rot.z},
                         {"time", t.time},       {"delay", t.delay},       {"isLocal", t.isLocal},
                         {"easetype", t.eType},  {"looptype", t.lType}};
    switch (t.mode) {
        case select::move: Tween::moveTo(*t.go, args); break;
        case select::rotate: Tween::rotateTo(*t.go, args); break;
        case select::scale: Tween::scaleTo(*t.go, args); break;
        default: break;  // an unknown kind from the scene animates nothing
    }
}

void tweenCutscene::transition::reflect(Reflector<transition>& r) {
    r.field("go", &transition::go)
        .field("eType", &transition::eType)
        .field("lType", &transition::lType)
        .field("mode", &transition::mode)
        .field("rot", &transition::rot)
        .field("time", &transition::time)
        .field("delay", &transition::delay)
        .field("isLocal", &transition::isLocal);
}

void tweenCutscene::reflect(Reflector<tweenCutscene>& r) {
    r.field("cams", &tweenCutscene::cams)
        .field("exa_snow", &tweenCutscene::exa_snow)
        .field("afterCutscene", &tweenCutscene::afterCutscene)
        .field("transes", &tweenCutscene::transes);
}

}  // namespace cf
