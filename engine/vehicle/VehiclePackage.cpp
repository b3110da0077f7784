/*
 * Eases a chase camera towards a point behind and above its target vehicle, keeps a static
 * reference to one settings object between its waking and its destruction, and registers the
 * package's types by name. The camera stays where it is while it has no target.
 */
#include "engine/vehicle/VehiclePackage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/vehicle/VehicleAIDriver.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {

void VehiclePackageCamera::reflect(Reflector<VehiclePackageCamera>& r) {
    r.field("distance", &VehiclePackageCamera::distance)
        .field("height", &VehiclePackageCamera::height)
        .field("smoothing", &VehiclePackageCamera::smoothing);
}

void VehiclePackageCamera::lateUpdate() {
    VehicleController* v = target_.get();
    if (!v) return;
    const Transform& car = v->transform();
    glm::vec3 back = car.forward();
    back.y = 0.f;
    // Points ahead, so it is subtracted below. A car standing on its nose or tail leaves almost no
    // flat length to normalize, hence the fixed +z.
    back = glm::length(back) > 1e-4f ? glm::normalize(back) : glm::vec3(0, 0, 1);
    const glm::vec3 wanted = car.position() - back * distance + glm::vec3(0, height, 0);
    // The exponential makes the catch-up independent of frame rate: smoothing 6 at 1/60 s closes
    // about 9.5% of the gap, and never overshoots.
    const float k = 1.f - std::exp(-smoothing * Time::deltaTime());
    Transform& self = transform();
    self.setPosition(self.position() + (wanted - self.position()) * k);
    self.lookAt(car.position() + glm::vec3(0, 1, 0));
}

void VehicleSettings::reflect(Reflector<VehicleSettings>& r) { r.field("controllerType", &VehicleSettings::controllerType); }

void VehicleSettings::awake() {
    // The first to wake wins; later ones leave it alone.
    if (!instance_) instance_ = Ref<VehicleSettings>(this);
}

void VehicleSettings::onDestroy() {
    // A duplicate being destroyed must not clear the registered one.
    if (instance_.get() == this) instance_ = {};
}

namespace vehicle {
void registerTypes() {
    TypeRegistry::addEnum<VehicleControllerType>({{"keyboard", VehicleControllerType::Keyboard},
                                                  {"mobile", VehicleControllerType::Mobile},
                                                  {"custom", VehicleControllerType::Custom}});
    TypeRegistry::add<VehicleController>("VehicleController");
    TypeRegistry::add<VehicleAIDriver>("VehicleAIDriver");
    TypeRegistry::add<VehiclePackageCamera>("VehiclePackageCamera");
    TypeRegistry::add<VehicleSettings>("VehicleSettings");
}
}  // namespace vehicle

}  // namespace cf
