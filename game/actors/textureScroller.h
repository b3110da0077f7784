#pragma once
// Scrolls a material's main texture each frame (an excavator's tracks): by spdX / offset along
// `axis_`.
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace cf {

template <class T>
class Reflector;
class VehicleController;

class textureScroller : public Behaviour {
public:
    MaterialRef mat;
    float spdX = 0.f;
    float offset = 1.f;
    glm::vec2 axis_{0.f};

    void start() override;
    void update() override;

    static void reflect(Reflector<textureScroller>& r);

private:
    float speed = 0.f;
    Ref<VehicleController> vehicle;
    bool reportedBadOffset = false;
};

}  // namespace cf
