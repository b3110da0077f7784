/*
 * Binds the text widget's fields for loading and exposes setText as a method callable by name.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflector.h"

namespace cf {

// Only the string is reported; font, size and colour are left out.
void Text::snapshot(json::Value& out) const { out.set("text", text); }

void Text::reflect(Reflector<Text>& r) {
    r.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget)
        .method<std::string>("setText", &Text::setText);
}

}  // namespace cf
