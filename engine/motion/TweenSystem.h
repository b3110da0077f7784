#pragma once
// Runs every tween, path follower, animator and particle system once per frame, after the
// routines and before lateUpdate, in game time.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/motion/Tween.h"

namespace cf {

class GameObject;
class PathFollower;
class Animator;
class ParticleSystem;

class MotionSystem : public EngineSystem {
public:
    // The system of the current engine, added on first use.
    static MotionSystem& get();

    void advance(float dt) override;
    void objectDestroyed(GameObject& go) override;

    struct ActiveTween {
        Ref<GameObject> target;
        TweenKind kind = TweenKind::move;
        TweenRequest request;
        glm::vec3 from{0.f};
        glm::vec3 to{0.f};
        float elapsed = 0.f;
        bool paused = false;
        bool began = false;  // start value taken (after the delay)
    };
    void add(ActiveTween t);
    std::vector<ActiveTween>& tweens() { return tweens_; }

    void enroll(PathFollower& f);
    void enroll(Animator& a);
    void enroll(ParticleSystem& p);

private:
    void advanceTweens(float dt);
    template <class T>
    static void advanceAll(std::vector<Ref<T>>& list, float dt);

    std::vector<ActiveTween> tweens_;
    std::vector<Ref<PathFollower>> followers_;
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ParticleSystem>> particles_;
};

}  // namespace cf
