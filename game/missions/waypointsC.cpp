/*
 * Looks up a waypoint by its position among this object's children, so their order is the route's
 * order.
 */
#include "game/missions/waypointsC.h"

#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace cf {

// Returns null for a negative index or one past the last child, so a caller can detect the end.
Transform* waypointsC::getWaypoints(int num) const {
    if (num < 0 || num >= transform().childCount()) return nullptr;
    return transform().getChild(num);
}

void waypointsC::reflect(Reflector<waypointsC>&) {}

}  // namespace cf
