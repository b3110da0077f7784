#pragma once
// Puts the driven vehicle back on the road when it cannot go on: lying on its roof or side, in
// the water (or fallen out of the world), or held against something while the player keeps
// pushing the throttle. It goes back to where it last stood upright at a marker (at the start,
// where the player took the wheel), upright, at rest and facing the way it faced there, and a
// notice says so for a few seconds.
//
// The driven vehicle is whichever of `vehicles` the player controls; markers are the level's
// drive-in volumes, reached when the vehicle first stands within `markerRadius` of an active
// one (a marker that moves on to the next leg can be reached again).
// A vehicle that nobody drives is left alone, whatever state it is in.
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class VehicleController;

class VehicleRecovery : public Behaviour {
public:
    std::vector<Ref<GameObject>> vehicles;
    std::vector<Ref<GameObject>> markers;
    Ref<GameObject> notice;  // shown after a recovery; the first Text under it gets the message
    float markerRadius = 8.f;
    float upsideDownSeconds = 2.f;  // tipped past `tippedBelow` this long
    float tippedBelow = 0.3f;       // the vehicle's up vector's height: 1 upright, 0 on its side
    float waterSeconds = 0.5f;
    float fallenBelow = -3.f;       // world height under which a vehicle is out of the world
    float stuckSeconds = 4.f;       // throttle held without getting `stuckDistance` anywhere
    float stuckDistance = 1.5f;
    float noticeSeconds = 3.f;

    void update() override;

    enum class Trouble { none, upsideDown, inWater, stuck };
    static const char* describe(Trouble t);
    void recover(Trouble why);
    int recoveries() const { return recoveries_; }

    static void reflect(Reflector<VehicleRecovery>& r);

private:
    struct Pose {
        glm::vec3 position;
        float yawDegrees;
    };
    VehicleController* driven() const;
    void take(VehicleController& v);
    void noteMarkers(const VehicleController& v);
    Trouble trouble(const VehicleController& v, float dt);
    bool inWater(glm::vec3 p);
    void showNotice(bool on, Trouble why = Trouble::none);

    Ref<GameObject> current_;
    std::optional<Pose> resume_;
    std::optional<glm::vec3> reachedMarker_;  // where the marker stood when the vehicle reached it
    float tipped_ = 0.f;
    float wet_ = 0.f;
    glm::vec3 stuckFrom_{0.f};
    float stuckFor_ = 0.f;
    float noticeLeft_ = 0.f;
    int recoveries_ = 0;
    // The objects tagged "water", found again only when objects come or go: a search of every
    // loaded object each frame costs more than the rest of this component.
    std::vector<Ref<GameObject>> water_;
    std::size_t waterSearchedAt_ = static_cast<std::size_t>(-1);  // loaded objects at the last search
};

}  // namespace cf
