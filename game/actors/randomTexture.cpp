/*
 * Draws one entry of texs in start and makes it the material's main texture.
 */
#include "game/actors/randomTexture.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Log.h"
#include "game/actors/effectsRandom.h"

namespace cf {

void randomTexture::start() {
    if (!mat) return;
    // An empty list has no index to draw. A missing material returns earlier, without a message.
    if (texs.empty()) {
        Log::error("randomTexture on '" + name() + "': no textures to choose from");
        return;
    }
    mat->mainTexture = texs[effects::randomIndex(static_cast<int>(texs.size()))];
}

void randomTexture::reflect(Reflector<randomTexture>& r) {
    r.field("mat", &randomTexture::mat).field("texs", &randomTexture::texs);
}

}  // namespace cf
