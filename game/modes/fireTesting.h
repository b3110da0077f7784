/*
 * Builds the scene text for the fire tests and gives them a fixture to drive it. `fireObjects()`
 * splices in the buttons of both nozzles, and `openFire()` hands the result to the level loader as
 * extra objects. A test calls `openFire()` before the other helpers, since they reach everything
 * through the loaded fire game.
 */
#pragma once
// Shared by the fire game's tests: the level spine's small gameplay scene plus a fire game for
// its three levels (level 2 burns at the bakery, level 3 has no fire entry), with both
// nozzles' buttons, hints and effects, the spray sound and the fire bar.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/platform/Handheld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/modes/firePhase.h"
#include "game/modes/extinguisherControls.h"
#include "game/modes/registerFireTypes.h"
#include "game/play/playTesting.h"

namespace cf::testing {

// Returns three sibling objects without enclosing brackets or a trailing comma, ready to drop into
// a `children` list. Each raw string breaks off where the number goes, so 0 gives the ids
// `spray0`, `refill0` and `sprayFx0`. The refill hint and the spray effect start inactive.
inline std::string nozzleButtons(int i) {
    const std::string n = std::to_string(i);
    return R"({ "id": "spray)" + n + R"(", "name": "Spray)" + n + R"(", "components": [ { "type": "Image" } ], "children": [
        { "name": "Percent)" + n + R"(", "components": [ { "type": "Text" } ] }, { "name": "SprayHint)" + n + R"(" } ] },
      { "id": "refill)" + n + R"(", "name": "Refill)" + n + R"(", "components": [ { "type": "Image" } ], "children": [
        { "name": "RefillLabel)" + n + R"(" }, { "name": "RefillHint)" + n + R"(", "active": false } ] },
      { "id": "sprayFx)" + n + R"(", "name": "SprayFx)" + n + R"(", "active": false })";
}

// The text opens with a comma because it continues a list of objects already begun. References go
// by `id`, while tests look objects up by `name`; `fuelBar` and `cashText` are not defined here
// and must come from the level scene. The fire scene starts inactive, and the fire game carries
// its own `fuelHandling` beside the level's. Row 1 has no building, row 2 names the bakery, and
// level 3 has no row.
inline std::string fireObjects() {
    return R"(,
  { "id": "fireGame", "name": "FireGame", "components": [
      { "type": "fireExtGame", "fireCObject": { "ref": "fireScene" }, "fireParts": { "ref": "fireParts" },
        "fire_cont": { "ref": "fireScene", "component": "fireExtgCanvas" },
        "setting_UI": { "fuelThing": { "ref": "fuelBar" }, "cashBar": { "ref": "cashText" },
                        "timerUI": { "ref": "fireTimer" }, "newTimerPosition": { "ref": "fireTimerSpot" } },
        "arrayLevels": [ { "startValueBar": 0.5, "reduceSpeed": 1, "incSpeed": 2 },
                         { "building": { "ref": "bakery" }, "startValueBar": 0.4, "reduceSpeed": 1.5, "incSpeed": 3 } ] },
      { "type": "fuelHandling" } ] },
  { "id": "bakery", "name": "Bakery", "position": [30, 0, 40], "rotation": [0, 90, 0] },
  { "id": "fireParts", "name": "FireParts" },
  { "id": "fireTimer", "name": "FireTimer", "components": [ { "type": "RectTransform", "anchoredPosition": [0, -40] } ] },
  { "id": "fireTimerSpot", "name": "FireTimerSpot", "position": [7, 8, 0], "components": [
      { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-80, -40] } ] },
  { "id": "fireScene", "name": "FireScene", "active": false, "components": [ { "type": "fireExtgCanvas",
      "sprayButtons": [ { "ref": "spray0" }, { "ref": "spray1" } ], "refillButtons": [ { "ref": "refill0" }, { "ref": "refill1" } ],
      "totalBar": { "ref": "totalBar" }, "fireBar": { "ref": "fireBar" },
      "sprayGParts": [ { "ref": "sprayFx0" }, { "ref": "sprayFx1" } ], "soundSpl": { "ref": "spraySound" }, "constRate": 0 } ],
    "children": [ )" + nozzleButtons(0) + ", " + nozzleButtons(1) + R"(,
      { "id": "totalBar", "name": "TotalBar", "children": [ { "id": "fireBar", "name": "FireBar", "components": [ { "type": "Image" } ] } ] },
      { "id": "spraySound", "name": "SpraySound", "components": [ { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false, "loop": true } ] } ] })";
}

class FireTest : public playtest::LevelTest {
protected:
    // The fire types must be registered before any test loads the scene, which names them by
    // string.
    void SetUp() override {
        LevelTest::SetUp();
        modes::registerFireTypes();
    }
    // Plays level `level` with extinguisher `item` selected, up to the start of the fire phase.
    void openFire(int level, int item = 0) {
        // The extinguisher is chosen before loading, so the scene starts with it already selected.
        playerProgress::setCurrentITEM(item);
        loadLevel(level, fireObjects());
        ui().OK_gameplayStart();
        // These guard the unchecked dereferences in `game()` and `canvas()`. A failed assertion
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(firePhase::instance);
        ASSERT_TRUE(game().fire_cont);
        // A one-pixel sprite of the test's own, so that `greyedOut()` has a known object to
        // compare with.
        canvas().sprEmpty = AssetRef<Sprite>("grey", Sprite::fromPixels("grey", 1, 1, {128, 128, 128, 255}));
    }
    // Two frames run after the switch, so objects just activated have been updated before a test
    // looks.
    void enterFirePhase() {
        game().enableFireScene();
        frames(2);
    }
    firePhase& game() { return *firePhase::instance; }
    extinguisherControls& canvas() { return *game().fire_cont; }
    Image& image(const std::string& name) { return *obj(name).getComponent<Image>(); }
    // Compares the sprite objects themselves, not their pixels.
    bool greyedOut(const std::string& name) { return image(name).overrideSprite.get() == canvas().sprEmpty.get(); }
    float fire() { return image("FireBar").fillAmount(); }
    // Reads the object's own flag; an inactive parent does not make this false.
    bool shown(const std::string& name) { return obj(name).activeSelf(); }
};

}  // namespace cf::testing
