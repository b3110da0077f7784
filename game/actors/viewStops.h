#pragma once
// What stops a follow camera's view without being in anybody's way: the trees' crowns, as balls
// (centre x, y, z and radius) the scene lists. They are no colliders, so nothing drives, walks or
// sprays into them and the physics queries never see them; a line of sight whose mask holds
// follow::kViewStopLayer stops at them (followMath.h).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;

class viewStops : public Behaviour {
public:
    static inline SceneSingleton<viewStops> instance;

    // Scene data; a list set after the scene has loaded goes in through setBalls, which files the
    // balls by ground cell again.
    std::vector<glm::vec4> balls;

    void setBalls(std::vector<glm::vec4> list);

    void awake() override;
    void onDestroy() override;

    // How far along the ray (unit `direction`) from `from` the first ball begins, or `distance`
    // when none does before it. A ball the ray starts in does not count: the view is already
    // inside the leaves there, and stopping at once would put the camera into the player.
    float reach(glm::vec3 from, glm::vec3 direction, float distance) const;

    static void reflect(Reflector<viewStops>& r);

private:
    // The balls by square ground cell: a camera's short ray tests the few crowns near it, not the
    // city's hundreds. A ball is filed in every cell its ground square touches.
    static constexpr float kCell = 16.f;
    void file();
    static std::int64_t cellKey(int x, int z) { return (static_cast<std::int64_t>(x) << 32) ^ static_cast<std::uint32_t>(z); }
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace cf
