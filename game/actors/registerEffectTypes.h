#pragma once
// Makes the scene effects (lights, blinking and pulsing texts, spinning and swinging objects,
// random paint and masks, tweens, look-at) and the development aids known to scene files by
// their type names.
namespace cf {

void registerEffectTypes();

}  // namespace cf
