/*
 * Starts and controls tweens by editing the one list that MotionSystem holds. start() turns named
 * arguments into a request, removes the object's tween of the same kind and adds the new one; the
 * other calls scan the list for entries whose target is the given object.
 */
#include "engine/motion/Tween.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/motion/TweenSystem.h"

namespace cf {
namespace {

const char* vectorNameOf(TweenKind kind) {
    switch (kind) {
    case TweenKind::move: return "position";
    case TweenKind::rotate: return "rotation";
    case TweenKind::scale: return "scale";
    }
    // Reached only by a value outside the enum; every named kind returns above.
    return "position";
}

}  // namespace

void Tween::start(TweenKind kind, GameObject& go, const TweenArgs& args) {
    std::vector<std::string> errors;
    MotionSystem::ActiveTween t;
    t.target = Ref<GameObject>(&go);
    t.kind = kind;
    t.request = readTweenArgs(args, vectorNameOf(kind), errors);
    // Bad arguments are logged but do not cancel the tween; it runs with defaults in their place.
    for (const std::string& e : errors) detail::logError(e + " (object " + go.name() + ")");

    auto& list = MotionSystem::get().tweens();
    // Must happen before add(), since the new tween matches the same test. Other kinds stay, so an
    // object can move and rotate at once.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MotionSystem::ActiveTween& o) { return o.target.get() == &go && o.kind == kind; }),
               list.end());
    MotionSystem::get().add(std::move(t));
}

void Tween::moveTo(GameObject& go, const TweenArgs& args) { start(TweenKind::move, go, args); }
void Tween::rotateTo(GameObject& go, const TweenArgs& args) { start(TweenKind::rotate, go, args); }
void Tween::scaleTo(GameObject& go, const TweenArgs& args) { start(TweenKind::scale, go, args); }

// The flag belongs to each tween in the list now, not to the object, so a tween started later is
// not covered by this call.
void Tween::pause(GameObject& go) {
    for (auto& t : MotionSystem::get().tweens())
        if (t.target.get() == &go) t.paused = true;
}

void Tween::resume(GameObject& go) {
    for (auto& t : MotionSystem::get().tweens())
        if (t.target.get() == &go) t.paused = false;
}

void Tween::stop(GameObject& go) {
    auto& list = MotionSystem::get().tweens();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MotionSystem::ActiveTween& o) { return o.target.get() == &go; }),
               list.end());
}

std::size_t Tween::count(const GameObject& go) {
    const auto& list = MotionSystem::get().tweens();
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [&](const MotionSystem::ActiveTween& o) { return o.target.get() == &go; }));
}

}  // namespace cf
