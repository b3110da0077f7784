/*
 * Exposes the item's number to the reflector under the member's own name.
 */
#include "game/missions/item_t.h"

#include "engine/core/Reflector.h"

namespace cf {

void item_t::reflect(Reflector<item_t>& r) { r.field("item_type_number", &item_t::item_type_number); }

}  // namespace cf
