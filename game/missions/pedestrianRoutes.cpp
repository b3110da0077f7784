/*
 * Looks up a route by its index among this object's children; an index outside them gives null.
 */
#include "game/missions/pedestrianRoutes.h"

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

Transform* pedestrianRoutes::getWaypoints(int num) const {
    if (num < 0 || num >= transform().childCount()) return nullptr;
    return transform().getChild(num);
}

void pedestrianRoutes::reflect(Reflector<pedestrianRoutes>&) {}

}  // namespace cf
