/*
 * Fills the type registry with the names scene files use for interface widgets: first the strings
 * of three enums, then the component classes, and last a loader that turns a picture's path into a
 * Sprite. Nothing is returned; the results stay in TypeRegistry and Assets, so the call has to
 * come before a scene that uses these widgets is loaded.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace cf::ui {

void registerTypes() {
    // These strings are the spelling a scene file must use: "alignment": "MiddleCenter" becomes
    // TextAnchor::MiddleCenter, while an unlisted one such as "Sideways" is refused on load.
    // Renaming one breaks files that hold it.
    TypeRegistry::addEnum<TextAnchor>({{"UpperLeft", TextAnchor::UpperLeft},
                                       {"UpperCenter", TextAnchor::UpperCenter},
                                       {"UpperRight", TextAnchor::UpperRight},
                                       {"MiddleLeft", TextAnchor::MiddleLeft},
                                       {"MiddleCenter", TextAnchor::MiddleCenter},
                                       {"MiddleRight", TextAnchor::MiddleRight},
                                       {"LowerLeft", TextAnchor::LowerLeft},
                                       {"LowerCenter", TextAnchor::LowerCenter},
                                       {"LowerRight", TextAnchor::LowerRight}});
    TypeRegistry::addEnum<ImageType>({{"Simple", ImageType::Simple},
                                      {"Sliced", ImageType::Sliced},
                                      {"Tiled", ImageType::Tiled},
                                      {"Filled", ImageType::Filled}});
    TypeRegistry::addEnum<FillMethod>({{"Horizontal", FillMethod::Horizontal},
                                       {"Vertical", FillMethod::Vertical},
                                       {"Radial90", FillMethod::Radial90},
                                       {"Radial180", FillMethod::Radial180},
                                       {"Radial360", FillMethod::Radial360}});
    // The string is what a component entry gives as its "type", so it has to stay stable even if
    // the class is renamed.
    TypeRegistry::add<Canvas>("Canvas");
    TypeRegistry::add<RectTransform>("RectTransform");
    TypeRegistry::add<Text>("Text");
    TypeRegistry::add<Image>("Image");
    TypeRegistry::add<Button>("Button");
    TypeRegistry::add<PointerEvents>("PointerEvents");
    TypeRegistry::add<ModalPanel>("ModalPanel");
    // Setting a loader empties its cache; do it once so sprites loaded earlier stay shared.
    if (!Assets::hasLoader<Sprite>())
        Assets::setLoader<Sprite>([](const std::filesystem::path& file) { return Sprite::load(file); });
}

}  // namespace cf::ui
