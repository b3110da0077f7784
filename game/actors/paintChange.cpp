/*
 * Picks one index at start, either a fixed one or the player's current choice, and applies that
 * entry of the colour and texture lists to a set of materials. Colour and texture are switched and
 * range-checked independently, so one can be applied while the other is refused.
 */
#include "game/actors/paintChange.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/platform/Log.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

// Tests for a negative index before the size is compared, and is false for every index when the
// list is empty.
template <class T>
bool holds(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size());
}

}  // namespace

void paintChange::start() {
    const int index = zOpt ? zOpt_i : playerProgress::getCurrentGun();
    Log::info("vehicle no  " + std::to_string(index));
    paint(index);
}

void paintChange::paint(int index) {
    // A stored pick beyond this vehicle's list (an older save, a shorter list in the scene)
    // leaves the paint as built rather than reading past the list.
    if (useColor && !holds(colors, index))
        Log::error("paintChange on '" + name() + "': no colour " + std::to_string(index) + " among " +
                   std::to_string(colors.size()));
    if (useTexture && !holds(textures, index))
        Log::error("paintChange on '" + name() + "': no texture " + std::to_string(index) + " among " +
                   std::to_string(textures.size()));
    for (const MaterialRef& m : mats) {
        if (!m) continue;
        // With five colours, three textures and index 4, the colour is set here and the texture
        // below is left as it was, with one error logged for the texture.
        if (useColor && holds(colors, index)) m->color = colors[index];
        if (useTexture && holds(textures, index)) m->mainTexture = textures[index];
    }
}

void paintChange::reflect(Reflector<paintChange>& r) {
    r.field("useColor", &paintChange::useColor)
        .field("useTexture", &paintChange::useTexture)
        .field("colors", &paintChange::colors)
        .field("textures", &paintChange::textures)
        .field("zOpt", &paintChange::zOpt)
        .field("zOpt_i", &paintChange::zOpt_i)
        .field("mats", &paintChange::mats);
}

}  // namespace cf
