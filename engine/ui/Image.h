#pragma once
// A coloured rectangle, or a sprite, filling the object's rectangle. A set override sprite is
// shown instead of the sprite (locked level buttons, switched-off sound toggles) and clearing
// it brings the sprite back. A Filled image shows only `fillAmount` (0..1) of itself, cut the
// way `fillMethod` says: gauges, reload and fire bars.

#include <array>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UnitInterval.h"

namespace cf {

template <class T>
class Reflector;

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Behaviour {
public:
    Color color = Color::white();
    AssetRef<Sprite> sprite;
    AssetRef<Sprite> overrideSprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;

    float fillAmount() const { return fill_.get(); }
    // Clamped to 0..1; a value that is not a number is refused with an error line.
    void setFillAmount(float amount);

    // Sprites made in code (downloaded pictures) have no asset path; null clears.
    void setSprite(std::shared_ptr<const Sprite> s);
    void setOverrideSprite(std::shared_ptr<const Sprite> s);
    // What is drawn: the override sprite when set, else the sprite; null for a plain colour.
    const Sprite* activeSprite() const;

    // The picture's own coordinates (0..1, origin bottom left) at the rectangle's corners: lower
    // left, lower right, upper right, upper left. A map that turns under a fixed frame sets them
    // each frame; beyond 0..1 the picture's edge pixels repeat. Unset: the whole picture, upright.
    // Not for Filled images.
    void setUvCorners(const std::array<glm::vec2, 4>& corners) { uvCorners_ = corners; }
    void clearUvCorners() { uvCorners_.reset(); }
    const std::optional<std::array<glm::vec2, 4>>& uvCorners() const { return uvCorners_; }

    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<Image>& r);

private:
    UnitInterval fill_;
    std::optional<std::array<glm::vec2, 4>> uvCorners_;
};

}  // namespace cf
