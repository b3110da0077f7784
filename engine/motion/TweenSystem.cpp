/*
 * Advances the tweens by one frame step, then hands the same step to the enrolled path followers,
 * animators and particle systems. A tween waits out its delay, reads its start value from the
 * transform, works out its target once and from then on is written as a blend of the two. The
 * lists hold Ref handles, so entries whose object is gone are dropped while advancing.
 */
#include "engine/motion/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/PathFollower.h"

namespace cf {
namespace {

// Rotation tweens turn the short way round on each axis, as a person animating by hand expects.
float shortestDelta(float from, float to) {
    // fmod leaves less than a full turn and the next two lines at most half of one: 350 to 10
    // gives -340, then 20. Exactly 180 keeps its sign.
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

glm::vec3 currentValue(const Transform& t, TweenKind kind, bool isLocal) {
    switch (kind) {
    case TweenKind::move: return isLocal ? t.localPosition() : t.position();
    case TweenKind::rotate: return isLocal ? t.localEulerAngles() : t.eulerAngles();
    // Scale is read and written locally whatever isLocal says.
    case TweenKind::scale: return t.localScale();
    }
    return {};
}

void apply(Transform& t, TweenKind kind, bool isLocal, glm::vec3 v) {
    switch (kind) {
    case TweenKind::move: isLocal ? t.setLocalPosition(v) : t.setPosition(v); break;
    case TweenKind::rotate: isLocal ? t.setLocalEulerAngles(v) : t.setEulerAngles(v); break;
    case TweenKind::scale: t.setLocalScale(v); break;
    }
}

}  // namespace

MotionSystem& MotionSystem::get() {
    Engine& engine = Engine::current();
    if (MotionSystem* s = engine.system<MotionSystem>()) return *s;
    return engine.addSystem(std::make_unique<MotionSystem>());
}

void MotionSystem::add(ActiveTween t) { tweens_.push_back(std::move(t)); }

void MotionSystem::enroll(PathFollower& f) { followers_.emplace_back(&f); }
void MotionSystem::enroll(Animator& a) { animators_.emplace_back(&a); }
void MotionSystem::enroll(ParticleSystem& p) { particles_.emplace_back(&p); }

void MotionSystem::advance(float dt) {
    advanceTweens(dt);
    advanceAll(followers_, dt);
    advanceAll(animators_, dt);
    advanceAll(particles_, dt);
}

template <class T>
void MotionSystem::advanceAll(std::vector<Ref<T>>& list, float dt) {
    // Entries of destroyed components drop out; a component enrolled during this pass waits
    // for the next frame.
    const std::size_t n = list.size();
    // Indexing, unlike iterators, stays valid if an enroll during the pass makes the vector grow.
    for (std::size_t i = 0; i < n; ++i) {
        T* c = list[i].get();
        if (c && c->isActiveAndEnabled()) c->advance(dt);
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

void MotionSystem::advanceTweens(float dt) {
    // Work on a snapshot count: a tween finishing may start another (content chains them).
    const std::size_t n = tweens_.size();
    std::vector<std::size_t> finished;
    for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
        ActiveTween& t = tweens_[i];
        GameObject* go = t.target.get();
        if (!go) {
            finished.push_back(i);
            continue;
        }
        // Elapsed time stands still here, so a pause or an inactive object also holds back the
        // delay.
        if (t.paused || !go->activeInHierarchy()) continue;
        t.elapsed += dt;
        const TweenPhase phase = tweenPhase(t.request.timing, t.elapsed);
        if (!phase.started) continue;
        Transform& tr = go->transform();
        // Taken on the first frame after the delay, so a delayed tween starts from where the
        // object is by then.
        if (!t.began) {
            t.began = true;
            t.from = currentValue(tr, t.kind, t.request.isLocal);
            t.to = t.request.targetFrom(t.from);
            // The target may leave the 0 to 360 range: from 350 to 10 it becomes 370, and the
            // blend runs forward through 360.
            if (t.kind == TweenKind::rotate)
                t.to = t.from + glm::vec3(shortestDelta(t.from.x, t.to.x), shortestDelta(t.from.y, t.to.y),
                                          shortestDelta(t.from.z, t.to.z));
        }
        const float k = ease(t.request.ease, phase.fraction);
        apply(tr, t.kind, t.request.isLocal, t.from + (t.to - t.from) * k);
        if (phase.finished) finished.push_back(i);
    }
    // The indices are in ascending order, so erasing from the back keeps the remaining ones right:
    // for 1 and 3, 3 goes first.
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) tweens_.erase(tweens_.begin() + static_cast<long>(*it));
}

void MotionSystem::objectDestroyed(GameObject& go) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [&](const ActiveTween& t) { return t.target.get() == &go; }),
                  tweens_.end());
}

}  // namespace cf
