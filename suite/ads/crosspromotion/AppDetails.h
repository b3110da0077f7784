#pragma once
// One promoted game as the cross-promotion server described it, with its downloaded picture.
#include <memory>
#include <string>

#include "engine/ui/Sprite.h"

namespace cf {

struct AppDetails {
    std::string url;  // the game's store page
    std::string packageName;
    // The icon or the interstitial picture: the whole downloaded image, pivot at the centre.
    std::shared_ptr<const Sprite> icon;
};

}  // namespace cf
