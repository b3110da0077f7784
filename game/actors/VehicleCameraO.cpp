/*
 * Gives VehicleCameraO the reflected members of its base, VehicleCamera, unchanged.
 */
#include "game/actors/VehicleCameraO.h"

#include "engine/core/Reflector.h"

namespace cf {

void VehicleCameraO::reflect(Reflector<VehicleCameraO>& r) { r.base<VehicleCamera>(); }

}  // namespace cf
