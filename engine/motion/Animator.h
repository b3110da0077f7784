#pragma once
// Named animation states, float parameters, a head bone and inverse-kinematics goals. There
// is no skinning: the states are names the game switches between and the renderer may show;
// what the game relies on is the state, the parameters, the head bone transform, and the
// per-frame IK pass in which components of the object place hands, feet and the look-at.
// People made of parts also walk through it: the walk cycle swings their limbs about the
// joints' x axes with the object's pace over the ground, and holds them at rest standing still.
#include <array>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class HumanBodyBones { Head = 0 };

class Animator : public Behaviour {
public:
    std::vector<std::string> states;  // the state names this animator knows; empty accepts any
    std::string defaultState;
    Ref<Transform> headBone;
    bool ikPass = true;  // run the IK pass (components' onAnimatorIK) every frame
    float speed = 1.f;

    // The walk cycle. Limbs in `swingForward` swing ahead while those in `swingBack` swing
    // behind (left leg with right arm), by up to `swingAngle` degrees at `fullPace` metres a
    // second, one full cycle per `stride` metres covered. The pace is also the float
    // parameter "groundSpeed".
    std::vector<Ref<Transform>> swingForward;
    std::vector<Ref<Transform>> swingBack;
    float swingAngle = 30.f;
    float stride = 1.5f;
    float fullPace = 1.4f;
    float groundSpeed() const { return pace_; }
    float swingNow() const;  // degrees the forward limbs are turned from rest this frame

    void awake() override;
    void onEnable() override;

    // Switches to a named state. An unknown state is an error line and the state stays.
    void play(std::string_view state);
    const std::string& currentState() const { return current_; }
    float stateTime() const { return stateTime_; }  // game seconds in the current state

    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;  // 0 for a parameter never set
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    Transform* getBoneTransform(HumanBodyBones bone) const;

    struct Goal {
        glm::vec3 position{0.f};
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        float positionWeight = 0.f;
        float rotationWeight = 0.f;
    };
    void setIKPosition(AvatarIKGoal goal, glm::vec3 p);
    void setIKRotation(AvatarIKGoal goal, glm::quat q);
    void setIKPositionWeight(AvatarIKGoal goal, float w);
    void setIKRotationWeight(AvatarIKGoal goal, float w);
    const Goal& ikGoal(AvatarIKGoal goal) const { return goals_[static_cast<size_t>(goal)]; }
    void setLookAtPosition(glm::vec3 p) { lookAt_ = p; }
    void setLookAtWeight(float w) { lookAtWeight_ = w; }
    glm::vec3 lookAtPosition() const { return lookAt_; }
    float lookAtWeight() const { return lookAtWeight_; }

    void advance(float dt);
    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<Animator>& r);

private:
    bool knows(std::string_view state) const;
    void walk(float dt);
    static bool holds(const std::vector<Ref<Transform>>& limbs, const std::vector<glm::quat>& rest,
                      const std::vector<glm::quat>& given);

    bool placed_ = false;
    glm::vec3 lastPosition_{0.f};
    float pace_ = 0.f;
    float phase_ = 0.f;
    std::vector<glm::quat> restForward_, restBack_;
    std::vector<glm::quat> givenForward_, givenBack_;  // what the last swing set
    float swungDegrees_ = std::numeric_limits<float>::quiet_NaN();
    float* groundSpeed_ = nullptr;  // the "groundSpeed" entry of floats_
    std::vector<Ref<Component>> ikReceivers_;  // the object's components when last taken
    uint64_t ikReceiversAt_ = ~0ull;             // their GameObject::componentsVersion() then

    bool enrolled_ = false;
    std::string current_;
    float stateTime_ = 0.f;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    std::array<Goal, 4> goals_{};
    glm::vec3 lookAt_{0.f};
    float lookAtWeight_ = 0.f;
};

}  // namespace cf
