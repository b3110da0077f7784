#pragma once
// Dresses a group of traffic vehicles (this object's children): each gets one random colour
// on all its named parts, and the first vehicles are put on the paths under
// `waypointsParent` (vehicle i and vehicle i + 6 share path i, the second starting further on).
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace cf {

template <class T>
class Reflector;

class randomColorsAndAssign : public Behaviour {
public:
    static constexpr int kSecondVehicleOffset = 6;
    static constexpr int kSecondVehicleWaypoint = 10;

    int arraySize = 0;
    std::vector<Color> arrayColors;
    MaterialRef matToSearch;
    std::vector<std::string> rNames;
    std::vector<int> rMatIndex;
    Ref<GameObject> waypointsParent;

    void awake() override;
    void start() override;

    const std::vector<MaterialRef>& paints() const { return colorMats; }

    static void reflect(Reflector<randomColorsAndAssign>& r);

private:
    void assignPaths();
    void makePaints();
    void paint(GameObject& vehicle, const MaterialRef& m);

    std::vector<MaterialRef> colorMats;
};

}  // namespace cf
