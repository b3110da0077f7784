#pragma once
// The water left in one extinguisher, as a bar beside its spray button: it runs down while
// the nozzle sprays and, once the extinguisher is empty, climbs with every refill tap (in a
// paler blue, so pumping shows as filling), full again when the refill completes.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class Image;
class extinguisherControls;

class tankGauge : public Behaviour {
public:
    Ref<extinguisherControls> controls;
    int nozzle = 0;
    Ref<Image> level;  // a filled image
    Color waterColor = Color(0.2f, 0.55f, 1.f);
    Color refillColor = Color(0.55f, 0.85f, 1.f);

    void update() override;
    // The share of a full extinguisher the bar shows.
    static float shareLeft(const extinguisherControls& c, int nozzle);

    static void reflect(Reflector<tankGauge>& r);
};

}  // namespace cf
