#pragma once
// A collider's object that moves through the walkable world: a gate that swings, a crate that
// is pushed. Its colliders block the mesh (even when a kinematic body moves them), and once it
// has moved by more than `moveThreshold` the tiles under its old and new places are rebuilt on
// a worker thread and swapped in a later frame. Agents keep walking on the old tiles meanwhile.
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class NavMeshObstacle : public Behaviour {
public:
    float moveThreshold = 0.1f;  // metres any corner of its bounds may drift before a rebuild

    void onEnable() override;
    static void reflect(Reflector<NavMeshObstacle>& r);

    // For the navigation system: the world bounds of its solid colliders, none without any.
    bool bounds(glm::vec3& lo, glm::vec3& hi) const;
    // Where the mesh last saw it.
    std::optional<glm::vec3> carvedLo, carvedHi;

private:
    bool enrolled_ = false;
};

}  // namespace cf
