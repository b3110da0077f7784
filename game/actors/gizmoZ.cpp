/*
 * Lists size_y, color and type_ for the reflector under their own names.
 */
#include "game/actors/gizmoZ.h"

#include "engine/core/Reflector.h"

namespace cf {

void gizmoZ::reflect(Reflector<gizmoZ>& r) {
    r.field("size_y", &gizmoZ::size_y).field("color", &gizmoZ::color).field("type_", &gizmoZ::type_);
}

}  // namespace cf
