// The on-screen joystick and buttons: presses at their places drive the virtual controls, the
// interface under them never sees those presses, and the controls are drawn over the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <stb_image.h>

#include "engine/core/CoreTesting.h"
#include "engine/core/EventList.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/render/OnScreenControls.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace cf {
namespace {

// Runs the real input and interface systems against scripted pointer events and checks which of
// them each press reaches. A scripted source feeds presses to the input system, the on-screen
// source added after it takes those that land on a control, and the remaining ones reach a
// full-screen button whose click count all the tests share as evidence. Positions are looked up
// from the laid-out widgets, so the tests don't depend on exact places or sizes. State moves only
// when a frame runs, so each scripted event needs a frame before its effect can be checked.
class OnScreen : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::reset();
        Screen::reset();
        auto& input = engine.addSystem(std::make_unique<InputSystem>());
        // The order matters: the on-screen source takes presses out of the frame's events, so the
        // scripted source must have put them there first.
        input.addSource(script);
        input.addSource(onScreen);
        engine.addSystem(std::make_unique<UiSystem>());

        // A button over the whole screen, under the controls: it counts the clicks it gets.
        GameObject& menu = GameObject::create("Menu");
        menu.addComponent<Canvas>();
        GameObject& button = GameObject::create("Everywhere", &menu.transform());
        auto* rt = button.addComponent<RectTransform>();
        // Anchors at opposite corners with no extra size stretch the button over its whole parent,
        // so any press the controls let through lands on it.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        button.addComponent<Image>()->color = Color(0.f, 0.f, 0.f, 1.f);
        button.addComponent<Button>()->onClick.addListener([this] { ++clicks; });

        controlsObject = &GameObject::create("Controls");
        controls = controlsObject->addComponent<OnScreenControls>();
    }
    void TearDown() override { Input::reset(); }

    // Takes a path below the controls object, such as "Joystick/Knob". A missing widget fails the
    // test but still yields (0, 0), because a fatal assertion can't be used in a function that
    // returns a value.
    glm::vec2 centreOf(const std::string& path) {
        Transform* t = controlsObject->transform().find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? ui::screenRectOf(t->gameObject()).center() : glm::vec2(0.f);
    }
    // Half the widget's width on screen. A missing widget gives 0 without failing, so callers that
    // divide or offset by it need a check of their own.
    float radiusOf(const std::string& path) {
        Transform* t = controlsObject->transform().find(path);
        return t ? ui::screenRectOf(t->gameObject()).size().x * 0.5f : 0.f;
    }
    // The frame between the two events puts press and release in separate polls; the pointer is up
    // again on return.
    void tap(glm::vec2 at) {
        script.pointerDown(at);
        frame();
        script.pointerUp(at);
        frame();
    }

    ScriptInputSource script;
    OnScreenControlsInput onScreen;
    GameObject* controlsObject = nullptr;
    OnScreenControls* controls = nullptr;
    int clicks = 0;
};

TEST_F(OnScreen, ButtonsHoldTheirVirtualButtonsAndKeepThePressFromTheInterface) {
    for (const char* name : {"left", "right", "Fire1", "Fire2"}) {
        SCOPED_TRACE(name);
        const glm::vec2 at = centreOf(name);
        EXPECT_EQ(controls->controlAt(at), name);
        script.pointerDown(at);
        frame();
        EXPECT_TRUE(Input::getButtonDown(name));
        frame();
        EXPECT_TRUE(Input::getButton(name)) << "held while the pointer stays down";
        EXPECT_TRUE(controls->held(name));
        script.pointerUp(at);
        frame();
        EXPECT_FALSE(Input::getButton(name));
        EXPECT_FALSE(controls->held(name));
    }
    EXPECT_EQ(clicks, 0) << "the button under the controls never saw those presses";

    // Also shows that the button below does react, so the zero count above means the presses were
    // taken and not that clicks never work.
    tap({640.f, 360.f});  // the middle of the screen has no control
    EXPECT_EQ(clicks, 1);

    // A press and release before the next poll still holds the button for one frame.
    script.pointerDown(centreOf("Fire1"));
    // Both events fall into one poll. The control counts as held for that frame and is let go in
    // the next, and the release must not turn into a click either.
    script.pointerUp(centreOf("Fire1"));
    frame();
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    frame();
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(OnScreen, TheJoystickFollowsThePointerUntilItLifts) {
    const glm::vec2 centre = centreOf("Joystick");
    const float r = radiusOf("Joystick");
    // A missing joystick would give radius 0 and put every point below on the same spot, so the
    // test stops here.
    ASSERT_GT(r, 10.f);
    script.pointerDown(centre + glm::vec2(r * 0.5f, 0.f));
    frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-3f);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.f, 1e-3f);

    // Dragged far off the stick (up and left): full deflection, no more.
    script.setMousePosition(centre + glm::vec2(-r * 3.f, r * 3.f));
    // The offset (-3r, 3r) is about 4.24r long; cut back to length 1 it becomes (-0.7071, 0.7071),
    // so the direction survives and the axes aren't clamped one by one.
    frame();
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.7071f, 1e-3f);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.7071f, 1e-3f);
    EXPECT_NEAR(controls->stick().x, -0.7071f, 1e-3f);
    EXPECT_EQ(clicks, 0);

    script.pointerUp(centre + glm::vec2(-r * 3.f, r * 3.f));
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);
    EXPECT_EQ(clicks, 0) << "the release far away is the joystick's, not a click";
}

TEST_F(OnScreen, OnlyTheControlsTheSceneAsksForAreThereAndSwitchedOffTheyTakeNothing) {
    // A second set with buttons only: the steering buttons move to the stick's corner.
    GameObject& bikes = GameObject::create("BikeControls");
    // Kept inactive while its fields are set, so the widgets are built from these values and not
    // from the defaults.
    bikes.setActive(false);
    auto* onlyButtons = bikes.addComponent<OnScreenControls>();
    onlyButtons->joystick = false;
    onlyButtons->buttons = {"left", "right"};
    onlyButtons->labels = {"", "TURN"};  // a scene may name a button for what it does
    // The first set goes off before the second comes on, leaving one set to claim presses.
    controlsObject->setActive(false);
    bikes.setActive(true);
    frame();
    EXPECT_EQ(bikes.transform().find("Joystick"), nullptr);
    EXPECT_EQ(bikes.transform().find("Fire1"), nullptr);
    Transform* left = bikes.transform().find("left");
    ASSERT_NE(left, nullptr);
    const glm::vec2 at = ui::screenRectOf(left->gameObject()).center();
    EXPECT_LT(at.x, 400.f);
    auto labelOf = [&](const char* button) { return bikes.transform().find(button)->find("Label")->gameObject().getComponent<Text>()->text; };
    EXPECT_EQ(labelOf("left"), "<");
    EXPECT_EQ(labelOf("right"), "TURN");
    // The point comes from the first set, whose widgets can still be found while inactive; this
    // set has nothing at that place.
    EXPECT_EQ(onlyButtons->controlAt(centreOf("Fire1")), "");

    // Switches off the component alone; its object stays active.
    onlyButtons->setEnabled(false);
    tap(at);
    EXPECT_FALSE(Input::getButton("left"));
    EXPECT_EQ(clicks, 1) << "switched off, the press goes to the interface";
}

TEST_F(OnScreen, TheControlsAreDrawnOverTheInterface) {
    // The process id keeps test runs going on at the same time from overwriting each other's
    // picture.
    const auto file = std::filesystem::temp_directory_path() / ("cf_onscreen_" + std::to_string(::getpid()) + ".png");
    std::string error;
    frame();
    ASSERT_TRUE(RenderSystem::get().screenshotNow(file.string(), &error)) << error;
    int w = 0, h = 0, n = 0;
    // Asks for three channels although the file is written with four, which is why the lookup
    // below steps 3 bytes per pixel.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
    ASSERT_NE(data, nullptr);
    auto brightness = [&](glm::vec2 at) {  // at: pixels from the bottom left
        // Rows in the file run from the top, so y is flipped: 0 becomes the last row, h - 1.
        const int x = static_cast<int>(at.x), y = h - 1 - static_cast<int>(at.y);
        const unsigned char* p = data + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
        return p[0] + p[1] + p[2];
    };
    // Samples the disc 0.7 of a radius below its centre, away from the label in the middle.
    // Brightness is a sum of three channels, 0 to 765.
    const glm::vec2 fire = centreOf("Fire1") + glm::vec2(0.f, -radiusOf("Fire1") * 0.7f);
    EXPECT_GT(brightness(fire), 200) << "the button's disc over the black interface";
    EXPECT_GT(brightness(centreOf("Joystick/Knob")), 200);
    // The clear colour used without a camera (0.08, 0.08, 0.1) would sum to about 66, so staying
    // under 30 also shows that the menu's black image was drawn.
    EXPECT_LT(brightness({640.f, 360.f}), 30) << "the middle of the screen stays the interface's black";
    stbi_image_free(data);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace cf
