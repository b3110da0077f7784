#pragma once
// The vehicle hand-over: the one place where a vehicle becomes the driven vehicle (engine on,
// player control, free body, driving cameras on it) or is put away (engine off, no control,
// frozen body). It also picks the vehicle package's input mode for the platform.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class VehicleController;
class VehiclePackageCamera;

class vehicleHandOver : public Behaviour {
public:
    static constexpr float kStandstillBrake = 100000000.f;

    static inline SceneSingleton<vehicleHandOver> instance;

    bool zCont = false;
    Ref<GameObject> carCam1;
    Ref<VehiclePackageCamera> carCam;
    Ref<GameObject> vehicleCamera;
    Ref<GameObject> vehicle;
    bool startFromCar = false;

    void awake() override;
    void start() override;

    void EnableDisable_camera(bool val);
    void changeVehicle(Ref<GameObject> g);
    void engineBand(Ref<VehiclePackageCamera> cam);
    void setVehicleCamera(Ref<GameObject> g);
    void disableCar(Ref<GameObject> playerCar);
    void carActive(bool val);
    void stopThisCar(Ref<GameObject> go);
    void changeVehicleSpeed(float tor, float speed);
    void startCarLevel(Ref<GameObject> v);
    void endCarLevel();
    void vehicleSpecs();

    // The vehicle being driven, as far as the hand-over knows.
    GameObject* drivenVehicle() const;

    static void reflect(Reflector<vehicleHandOver>& r);

private:
    Routine inputModeRoutine();
    static void putAway(GameObject& car);

    // Who was handed over last, for scenes without a package camera to ask.
    Ref<GameObject> driven_;
};

}  // namespace cf
