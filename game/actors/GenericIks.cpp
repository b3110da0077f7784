/*
 * Copies the pose of each assigned target transform into the animator at full weight: the head
 * target as a point to look at, each hand and foot target as a position and a rotation. Data flows
 * one way, and nothing is read back from the animator.
 */
#include "game/actors/GenericIks.h"

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"

namespace cf {

namespace {
void placeGoal(Animator& a, AvatarIKGoal goal, const Ref<Transform>& at) {
    // A limb without a target is skipped before its weights are touched, so this pass neither sets
    // nor clears them.
    if (!at) return;
    a.setIKPositionWeight(goal, 1.f);
    a.setIKRotationWeight(goal, 1.f);
    a.setIKPosition(goal, at->position());
    a.setIKRotation(goal, at->rotation());
}
}  // namespace

void GenericIks::ikPass() {
    if (!doNow || !animator) return;
    Animator& a = *animator;
    if (HEAD_IK) {
        a.setLookAtWeight(1.f);
        a.setLookAtPosition(HEAD_IK->position());
    }
    placeGoal(a, AvatarIKGoal::LeftHand, leftHandIK);
    placeGoal(a, AvatarIKGoal::RightHand, rightHandIK);
    placeGoal(a, AvatarIKGoal::LeftFoot, leftFootIK);
    placeGoal(a, AvatarIKGoal::RightFoot, rightFootIK);
}

void GenericIks::reflect(Reflector<GenericIks>& r) {
    r.field("animator", &GenericIks::animator)
        .field("doNow", &GenericIks::doNow)
        .field("leftHandIK", &GenericIks::leftHandIK)
        .field("rightHandIK", &GenericIks::rightHandIK)
        .field("leftFootIK", &GenericIks::leftFootIK)
        .field("rightFootIK", &GenericIks::rightFootIK)
        .field("HEAD_IK", &GenericIks::HEAD_IK)
        .field("MAINPLAYER", &GenericIks::MAINPLAYER)
        .method("setAnim", &GenericIks::setAnim);
}

}  // namespace cf
