#include "game/actors/maskStock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/platform/Log.h"
#include "game/actors/effectsRandom.h"

namespace cf {

void maskStock::awake() {
    listMasks = &gameObject();
    count = transform().childCount();
}

GameObject* maskStock::getAMask() {
    // The stock may have changed (or gone with its scene) since it was counted.
    const int available = listMasks ? listMasks->transform().childCount() : 0;
    if (available == 0) {
        Log::error("mask_placement: no masks to hand out");
        return nullptr;
    }
    const Transform* mask = listMasks->transform().children()[effects::randomIndex(available)];
    return &GameObject::instantiate(mask->gameObject(), nullptr);
}

void maskStock::reflect(Reflector<maskStock>&) {}

}  // namespace cf
