#pragma once
// A second driving camera with the same fields and behaviour as VehicleCamera, for scenes that
// keep two rigs.
#include "game/actors/VehicleCamera.h"

namespace cf {

class secondVehicleCamera : public VehicleCamera {
public:
    static void reflect(Reflector<secondVehicleCamera>& r);
};

}  // namespace cf
