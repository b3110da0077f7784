/*
 * Registers the marker's height, colour and shape with the reflector under their field names.
 */
#include "game/actors/editorMarker.h"

#include "engine/core/Reflector.h"

namespace cf {

void editorMarker::reflect(Reflector<editorMarker>& r) {
    r.field("size_y", &editorMarker::size_y).field("color", &editorMarker::color).field("type_", &editorMarker::type_);
}

}  // namespace cf
