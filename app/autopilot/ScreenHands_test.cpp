#include "app/autopilot/ScreenHands.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTesting.h"

namespace cf::autopilot {
namespace {

// A menu with a play button and, on a canvas sorted in front of it, an overlay with a shade
// over the whole screen: what a player sees when a panel sits over the menu.
constexpr const char* menu = R"({ "name": "menu", "objects": [
  { "name": "Menu", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Play", "components": [
        { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 100] },
        { "type": "Image" }, { "type": "Button" } ],
      "children": [ { "name": "Label", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] }, { "type": "Text", "text": "PLAY" } ] } ] } ] },
  { "name": "Overlay", "components": [ { "type": "Canvas", "sortingOrder": 80 } ], "children": [
    { "name": "Shade", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] }, { "type": "Image" } ] } ] } ] })";

class ScreenHandsPresses : public cf::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine->addSystem(std::make_unique<InputSystem>()).addSource(input);
        engine->addSystem(std::make_unique<UiSystem>());
        engine->scenes().loadSceneTextNow(menu);
        object("Menu/Play").getComponent<Button>()->onClick.addListener([this] { ++clicks; });
    }
    void TearDown() override {
        engine.reset();  // before the input source it holds
        UiTest::TearDown();
    }
    void frame() { engine->tick(1.f / 60.f); }

    ScriptInputSource input;
    int clicks = 0;
};

TEST_F(ScreenHandsPresses, APressGoesInOnlyWhereNothingCoversTheButton) {
    ScreenHands hands(input);
    GameObject& play = object("Menu/Play");
    EXPECT_EQ(ScreenHands::whyNot(play), "Play is covered by Shade");
    EXPECT_FALSE(hands.click(play));
    frame();
    EXPECT_EQ(clicks, 0);

    // A shade that lets presses through leaves the button reachable; the label on the button
    // is part of it.
    object("Overlay/Shade").getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(ScreenHands::whyNot(play), "");
    EXPECT_TRUE(hands.click(play));
    frame();
    EXPECT_EQ(clicks, 1);

    object("Menu/Play").getComponent<Button>()->interactable = false;
    EXPECT_EQ(ScreenHands::whyNot(play), "is not interactable");
    object("Menu").setActive(false);
    EXPECT_EQ(ScreenHands::whyNot(play), "Play is not showing");
    EXPECT_FALSE(hands.click(play));
    frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace cf::autopilot
