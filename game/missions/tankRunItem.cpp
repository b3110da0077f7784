/*
 * Exposes the item's type number to scene files by name.
 */
#include "game/missions/tankRunItem.h"

#include "engine/core/Reflector.h"

namespace cf {

void tankRunItem::reflect(Reflector<tankRunItem>& r) { r.field("item_type_number", &tankRunItem::item_type_number); }

}  // namespace cf
