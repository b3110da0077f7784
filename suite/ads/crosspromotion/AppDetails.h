#pragma once
// One promoted game as the cross-promotion server described it, with its downloaded picture.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/net/ImageData.h"

namespace cf {

// A downloaded picture used whole: its rectangle is the full image, its pivot the centre.
struct CrossPromoPicture {
    std::shared_ptr<const ImageData> image;
    glm::vec2 pivot{0.5f, 0.5f};
    std::string name;  // where it came from, e.g. "Icons/com.tolmo.racer.png"

    int width() const { return image ? image->width : 0; }
    int height() const { return image ? image->height : 0; }
};

struct AppDetails {
    std::string url;  // the game's store page
    std::string packageName;
    CrossPromoPicture icon;  // the icon or the interstitial picture
};

}  // namespace cf
