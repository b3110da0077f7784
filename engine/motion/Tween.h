#pragma once
// Move, rotate and scale tweens of scene objects, started from named arguments:
//
//   Tween::moveTo(door, {{"y", 3.f}, {"time", 1.5f}, {"easetype", "easeInOutSine"}});
//   Tween::scaleTo(label, {{"x", 1.2f}, {"y", 1.2f}, {"time", 0.37f}, {"looptype", "pingPong"}});
//
// Tweens run in game time at the engine-systems step of the frame. A tween of an object that
// already runs one of the same kind replaces it, so a retriggered animation never fights
// itself. Tweens of a destroyed object simply end.
#include <cstddef>

#include "engine/motion/TweenArgs.h"

namespace cf {

class GameObject;

enum class TweenKind { move, rotate, scale };

class Tween {
public:
    static void moveTo(GameObject& go, const TweenArgs& args);
    static void rotateTo(GameObject& go, const TweenArgs& args);  // "x" "y" "z" are euler degrees
    static void scaleTo(GameObject& go, const TweenArgs& args);
    static void start(TweenKind kind, GameObject& go, const TweenArgs& args);

    // Every tween of the object (not of its children) holds or goes on where it stood.
    static void pause(GameObject& go);
    static void resume(GameObject& go);
    static void stop(GameObject& go);
    static std::size_t count(const GameObject& go);
};

}  // namespace cf
