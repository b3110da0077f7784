/*
 * Keeps an image's sprites and fill amount and reports them for snapshots. Sprites set from code
 * are wrapped in asset references with an empty path, and drawing asks activeSprite(), which
 * prefers the override without touching the normal sprite.
 */
#include "engine/ui/Image.h"

#include "engine/core/CoreLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace cf {
namespace {

// Null becomes an empty reference, which activeSprite() treats as not set.
AssetRef<Sprite> refTo(std::shared_ptr<const Sprite> s) {
    if (!s) return {};
    // A sprite made in code has no asset path; written back to a scene it reads as none.
    return AssetRef<Sprite>(std::string(), std::move(s));
}

// The path comes first, then the sprite's own name, so a picture made in code can still be told
// apart from no sprite.
json::Value describe(const AssetRef<Sprite>& s) {
    if (!s.path().empty()) return json::Value(s.path());
    if (s) return json::Value(s->name());
    return json::Value();
}

}  // namespace

void Image::setFillAmount(float amount) {
    if (!fill_.set(amount)) detail::logError("Image on '" + name() + "': fill amount is not a number");
}

void Image::setSprite(std::shared_ptr<const Sprite> s) { sprite = refTo(std::move(s)); }
void Image::setOverrideSprite(std::shared_ptr<const Sprite> s) { overrideSprite = refTo(std::move(s)); }

const Sprite* Image::activeSprite() const {
    if (overrideSprite) return overrideSprite.get();
    return sprite.get();
}

void Image::snapshot(json::Value& out) const {
    out.set("fillAmount", fillAmount());
    out.set("overrideSprite", describe(overrideSprite));
}

// The fill is bound to fill_ itself under the key "fillAmount", so a loaded value does not pass
// through setFillAmount() and its error line.
void Image::reflect(Reflector<Image>& r) {
    r.field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        .field("imageType", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fill_)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget)
        .method<float>("setFillAmount", &Image::setFillAmount);
}

}  // namespace cf
