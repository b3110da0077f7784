/*
 * Registers VehicleCamera as the reflected base, adding no fields of its own.
 */
#include "game/actors/secondVehicleCamera.h"

#include "engine/core/Reflector.h"

namespace cf {

void secondVehicleCamera::reflect(Reflector<secondVehicleCamera>& r) { r.base<VehicleCamera>(); }

}  // namespace cf
