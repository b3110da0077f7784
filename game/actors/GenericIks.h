#pragma once
// Places the hands, feet and look-at of an animated character on target transforms during its
// animator's inverse-kinematics pass. The on-foot player's trigger rules run the pass.
#include <atomic>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Animator;
class Transform;

class GenericIks : public Behaviour {
public:
    GenericIks() { ++made_; }
    ~GenericIks() override { --made_; }
    // How many exist, loaded or not: with none, a search for one can be skipped.
    static int existing() { return made_.load(std::memory_order_relaxed); }

    Ref<Animator> animator;
    bool doNow = true;
    Ref<Transform> leftHandIK;
    Ref<Transform> rightHandIK;
    Ref<Transform> leftFootIK;
    Ref<Transform> rightFootIK;
    Ref<Transform> HEAD_IK;
    bool MAINPLAYER = false;

    // One inverse-kinematics pass on `animator`.
    void ikPass();
    void setAnim(Ref<Animator> anim) { animator = anim; }

    static void reflect(Reflector<GenericIks>& r);

private:
    static inline std::atomic<int> made_{0};
};

}  // namespace cf
