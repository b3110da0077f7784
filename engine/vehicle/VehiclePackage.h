#pragma once
// The vehicle package's camera and settings object.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {

template <class T>
class Reflector;

// The package's chase camera: follows the vehicle it is given, behind and above it.
class VehiclePackageCamera : public Behaviour {
public:
    float distance = 7.f;
    float height = 2.6f;
    float smoothing = 6.f;  // how fast it catches up, per second

    void setTarget(VehicleController* v) { target_ = Ref<VehicleController>(v); }
    VehicleController* target() const { return target_.get(); }

    void lateUpdate() override;
    static void reflect(Reflector<VehiclePackageCamera>& r);

private:
    Ref<VehicleController> target_;
};

enum class VehicleControllerType { Keyboard = 0, Mobile = 1, Custom = 2 };

// Present once the package's scene object has woken; game code waits for it.
class VehicleSettings : public Behaviour {
public:
    VehicleControllerType controllerType = VehicleControllerType::Keyboard;

    static VehicleSettings* instance() { return instance_.get(); }
    void awake() override;
    void onDestroy() override;
    static void reflect(Reflector<VehicleSettings>& r);

private:
    static inline Ref<VehicleSettings> instance_;
};

namespace vehicle {
// Names the package's components for scene files.
void registerTypes();
}  // namespace vehicle

}  // namespace cf
