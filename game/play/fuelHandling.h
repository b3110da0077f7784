#pragma once
// The fuel gauge: drains every physics step from creation (a full tank at rate 1 lasts 10000
// steps) unless a mode holds it with `pause`, and hands the level to the continue offer once
// when it runs dry.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class Image;

class fuelHandling : public Behaviour {
public:
    static inline SceneSingleton<fuelHandling> instance;

    float currentfuel = 1.f;  // 1 is full; no lower bound
    float rateToDecrease = 1.f;
    Ref<Image> fuelBar;
    bool once = false;   // the empty tank has been reported
    bool pause = false;  // held by a mode

    void awake() override;
    void fixedUpdate() override;
    void snapshot(json::Value& out) const override;

    void refill();  // leaves `once` as it is

    static void reflect(Reflector<fuelHandling>& r);
};

}  // namespace cf
