/*
 * Loads a small menu scene from text and checks which recorded calls come out of queued clicks and
 * of pointer input. Both paths end in pollInput, which a tick runs: requests made through ui wait
 * in its queue until then, and pointer events must be put into Input before the tick. The scene's
 * event lists call a recorder component, whose static list the tests read. A refusal comes back as
 * a returned reason, or as a captured log error when it arises after queueing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/input/InputState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTesting.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records the calls event lists make on it.
class uiRecorder : public Behaviour {
public:
    // One list shared by all instances, so the tests can read it without finding the component in
    // the scene. It outlives scenes and tests, so SetUp must empty it.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    void pauseButton() { calls().push_back("pauseButton"); }
    void levelPlay(int level) { calls().push_back("levelPlay " + std::to_string(level)); }
    void sprayFuncDown(int nozzle) { calls().push_back("down " + std::to_string(nozzle)); }
    void sprayFuncUp(int nozzle) { calls().push_back("up " + std::to_string(nozzle)); }
    // These strings must match the method names in the menu scene; the int versions receive the
    // scene's arg.
    static void reflect(Reflector<uiRecorder>& r) {
        r.method("pauseButton", &uiRecorder::pauseButton)
            .method<int>("levelPlay", &uiRecorder::levelPlay)
            .method<int>("sprayFuncDown", &uiRecorder::sprayFuncDown)
            .method<int>("sprayFuncUp", &uiRecorder::sprayFuncUp);
    }
};

class UiEvents : public testing::UiTest {
protected:
    // The base goes first because it creates the engine. The recorder type must be registered
    // before a scene that names it is loaded. The engine owns the UiSystem, so ui is valid only
    // until TearDown resets the engine.
    void SetUp() override {
        UiTest::SetUp();
        TypeRegistry::add<uiRecorder>("uiRecorder");
        uiRecorder::calls().clear();
        ui = &engine->addSystem(std::make_unique<UiSystem>());
    }
    void frame() { engine->tick(1.f / 60.f); }
    std::vector<std::string>& calls() { return uiRecorder::calls(); }

    UiSystem* ui = nullptr;
};

// Pause has two calls, so one delivered click records two entries; one call names its component
// and the other leaves it out. Spray has PointerEvents and no Button, so a press there never
// becomes a click.
constexpr const char* menu = R"({ "name": "menu", "objects": [
  { "id": "ctl", "name": "Controller", "components": [ { "type": "uiRecorder" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Pause", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100] },
        { "type": "Image" },
        { "type": "Button", "onClick": [
            { "target": "ctl", "component": "uiRecorder", "method": "levelPlay", "arg": 3 },
            { "target": "ctl", "method": "pauseButton" } ] } ] },
    { "name": "Spray", "components": [
        { "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [200, 100] },
        { "type": "Image" },
        { "type": "PointerEvents",
          "onPointerDown": [ { "target": "ctl", "method": "sprayFuncDown", "arg": 1 } ],
          "onPointerUp": [ { "target": "ctl", "method": "sprayFuncUp", "arg": 1 } ] } ] } ] } ] })";

TEST_F(UiEvents, ClickRunsPersistentCallsInOrderThenCodeListenersAtTheInputStep) {
    engine->scenes().loadSceneTextNow(menu);
    Button& pause = *object("Canvas/Pause").getComponent<Button>();
    pause.onClick.addListener([this] { calls().push_back("listener 1"); });
    pause.onClick.addListener([this] { calls().push_back("listener 2"); });

    EXPECT_EQ(ui->click(pause), "");
    EXPECT_TRUE(calls().empty()) << "a click waits for the frame's input step";
    frame();
    EXPECT_THAT(calls(), ElementsAre("levelPlay 3", "pauseButton", "listener 1", "listener 2"));
    // pollInput swaps the queue out before delivering, so nothing is left for a second frame.
    frame();
    EXPECT_EQ(calls().size(), 4u) << "one click, one delivery";
    EXPECT_TRUE(errors.empty());
}

TEST_F(UiEvents, ClicksOnButtonsThatCannotTakeThemAreRefusedWithTheReason) {
    engine->scenes().loadSceneTextNow(menu);
    GameObject& canvas = object("Canvas");
    GameObject& go = object("Canvas/Pause");
    Button& pause = *go.getComponent<Button>();
    struct Case {
        const char* name;
        std::function<void()> spoil, mend;
        const char* reason;
    };
    const Case cases[] = {
        {"object inactive", [&] { go.setActive(false); }, [&] { go.setActive(true); }, "is inactive"},
        {"parent inactive", [&] { canvas.setActive(false); }, [&] { canvas.setActive(true); }, "is inactive"},
        {"button disabled", [&] { pause.setEnabled(false); }, [&] { pause.setEnabled(true); }, "has its Button disabled"},
        {"not interactable", [&] { pause.interactable = false; }, [&] { pause.interactable = true; }, "is not interactable"},
    };
    for (const Case& c : cases) {
        c.spoil();
        // The first call is turned away before queueing, the second by the button itself; the
        // frame that follows shows that nothing was left in the queue.
        EXPECT_EQ(ui->click(pause), c.reason) << c.name;
        EXPECT_EQ(pause.click(), c.reason) << c.name;
        frame();
        EXPECT_TRUE(calls().empty()) << c.name;
        c.mend();
    }
    EXPECT_EQ(ui->click(pause), "");
    frame();
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(UiEvents, AClickThatBecomesRefusedBeforeDeliveryIsAnErrorLineNotACall) {
    engine->scenes().loadSceneTextNow(menu);
    Button& pause = *object("Canvas/Pause").getComponent<Button>();
    ASSERT_EQ(ui->click(pause), "");
    // The refusal is checked when the click is asked for and again on delivery. A change between
    // the two can no longer be returned to the caller, so it is logged with the object's path.
    pause.interactable = false;
    frame();
    EXPECT_TRUE(calls().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Canvas/Pause"));
    EXPECT_THAT(errors[0], HasSubstr("not interactable"));

    // A button destroyed before its queued click comes is simply gone.
    pause.interactable = true;
    ASSERT_EQ(ui->click(pause), "");
    // The queue holds a Ref, which reads null once the button is destroyed, so delivery returns
    // before it calls or logs anything and the error count stays at 1.
    GameObject::destroyImmediate(object("Canvas/Pause"));
    frame();
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(UiEvents, PointerListsRunOnDownAndUp) {
    engine->scenes().loadSceneTextNow(menu);
    PointerEvents& spray = *object("Canvas/Spray").getComponent<PointerEvents>();
    EXPECT_EQ(ui->pointerDown(spray), "");
    frame();
    EXPECT_THAT(calls(), ElementsAre("down 1"));
    EXPECT_EQ(ui->pointerUp(spray), "");
    frame();
    EXPECT_THAT(calls(), ElementsAre("down 1", "up 1"));

    spray.setEnabled(false);
    EXPECT_EQ(ui->pointerDown(spray), "has its PointerEvents disabled");
    spray.setEnabled(true);
    object("Canvas").setActive(false);
    EXPECT_EQ(ui->pointerUp(spray), "is inactive");
    frame();
    EXPECT_EQ(calls().size(), 2u);
}

// The screen is 1280 x 720 with the canvas at scale 1: Pause covers (0,0)-(200,100), Spray
// (1080,0)-(1280,100).
class ScreenPointer : public UiEvents {
protected:
    void press(glm::vec2 at, int id = 0) { event(PointerEvent::Phase::Down, at, id); }
    void lift(glm::vec2 at, int id = 0) { event(PointerEvent::Phase::Up, at, id); }
    // applyFrame has to come before the tick: pollInput reads Input's current events and skips a
    // frame serial it has already seen. Each call makes a new input frame with a single event, so
    // a press and its lift are handled in separate ticks.
    void event(PointerEvent::Phase phase, glm::vec2 at, int id) {
        InputState s;
        s.pointerEvents.push_back(PointerEvent{phase, at, id});
        Input::applyFrame(std::move(s), 1.f / 60.f);
        frame();
    }
};

TEST_F(ScreenPointer, PressAndReleaseOnAButtonClicksIt) {
    engine->scenes().loadSceneTextNow(menu);
    Button& pause = *object("Canvas/Pause").getComponent<Button>();
    press({50, 50});
    EXPECT_TRUE(pause.pressed());
    EXPECT_EQ(pause.tint(), pause.pressedColor);
    EXPECT_TRUE(calls().empty()) << "the click comes with the release";
    lift({60, 40});
    EXPECT_FALSE(pause.pressed());
    EXPECT_THAT(calls(), ElementsAre("levelPlay 3", "pauseButton"));

    calls().clear();
    press({50, 50});
    lift({600, 400});
    EXPECT_TRUE(calls().empty()) << "sliding off the button cancels the click";
    EXPECT_FALSE(pause.pressed());

    pause.interactable = false;
    // The press is still remembered, but pressed stays false for a button that refuses, and the
    // release clicks only a button that was pressed.
    press({50, 50});
    EXPECT_FALSE(pause.pressed());
    lift({50, 50});
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(pause.tint(), pause.disabledColor);
}

TEST_F(ScreenPointer, ReleaseGoesToThePressedListWhereverThePointerIs) {
    engine->scenes().loadSceneTextNow(menu);
    press({1200, 50}, 3);
    // hitTest gives null here, so no press is stored for pointer 4 and its lift below finds
    // nothing to release.
    press({600, 400}, 4);  // another finger on nothing
    EXPECT_THAT(calls(), ElementsAre("down 1"));
    lift({600, 400}, 4);
    EXPECT_THAT(calls(), ElementsAre("down 1"));
    // The release is matched by pointer id and goes to the PointerEvents stored at the press; the
    // position matters only for button clicks.
    lift({10, 700}, 3);
    EXPECT_THAT(calls(), ElementsAre("down 1", "up 1"));
    lift({1200, 50}, 3);
    EXPECT_EQ(calls().size(), 2u) << "a release without a press does nothing";
}

TEST_F(ScreenPointer, EachFrameOfPointerInputIsHandledOnce) {
    engine->scenes().loadSceneTextNow(menu);
    InputState s;
    s.pointerEvents.push_back(PointerEvent{PointerEvent::Phase::Down, {1200, 50}, 0});
    Input::applyFrame(std::move(s), 1.f / 60.f);
    frame();
    // If the Down were handled again, the same pointer's old press would be released first and the
    // list would read down 1, up 1, down 1.
    frame();  // no new input frame: the same events must not fire again
    EXPECT_THAT(calls(), ElementsAre("down 1"));
}

}  // namespace
}  // namespace cf
