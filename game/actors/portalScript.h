#pragma once
// The scene's portal pairs: entry i of listFirst and entry i of listSecond are the two ends of
// pair i. One per scene; a second one removes itself.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class Transform;

class portalScript : public Behaviour {
public:
    static inline SceneSingleton<portalScript> instance;

    std::vector<Ref<Transform>> listFirst;
    std::vector<Ref<Transform>> listSecond;

    void awake() override;

    // The other end of the pair that holds `first`, or nullptr.
    Transform* findAnother(const Transform* first) const;

    static void reflect(Reflector<portalScript>& r);
};

}  // namespace cf
