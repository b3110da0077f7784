#include "game/actors/VehicleCameraO.h"

#include "engine/core/Reflection.h"

namespace cf {

void VehicleCameraO::reflect(Reflector<VehicleCameraO>& r) { r.base<VehicleCamera>(); }

}  // namespace cf
