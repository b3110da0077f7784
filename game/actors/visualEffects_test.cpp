// Blinking and pulsing widgets, emergency lights, swinging, spinning and turning objects.
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/motion/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/actors/blinkEffect.h"
#include "game/actors/blinkEffectText.h"
#include "game/actors/effectsTesting.h"
#include "game/actors/emergencyLights.h"
#include "game/actors/childrenSpinner.h"
#include "game/actors/swingAboutUp.h"
#include "game/actors/scaleEffect.h"
#include "game/actors/wheelSpinner.h"

namespace cf {
namespace {

using testing::EffectsTest;

// ---- blinking ---------------------------------------------------------------------------

struct BlinkCase {
    const char* label;
    bool onText;
};

// Runs the same tests for the image and the text blinker, so both must keep the same timing.
class BlinkTest : public EffectsTest, public ::testing::WithParamInterface<BlinkCase> {
protected:
    // The switched widget and its blinker, made on one object.
    Behaviour& blinking(float delay, float time) {
        // The widget goes on before its blinker, and the timing is set before any frame has run.
        GameObject& go = make("Blinker");
        if (GetParam().onText) {
            Behaviour& widget = *go.addComponent<Text>();
            auto* b = go.addComponent<blinkEffectText>();
            b->delay = delay;
            b->time = time;
            return widget;
        }
        Behaviour& widget = *go.addComponent<Image>();
        auto* b = go.addComponent<blinkEffect>();
        b->delay = delay;
        b->time = time;
        return widget;
    }
};

// With a delay of 0.5 s and a period of 1 s the flips fall at 0.5, 1.5 and 2.5 s. The checks come
// at 0.4, 0.6, 1.4, 1.7 and 2.7 s, about a tenth of a second or more from each flip, so frame
// rounding does not decide the outcome.
TEST_P(BlinkTest, WaitsTheDelayThenFlipsTheWidgetEveryTimeSeconds) {
    Behaviour& widget = blinking(0.5f, 1.f);
    gameSeconds(0.4);
    EXPECT_TRUE(widget.enabled()) << "nothing happens during the delay";
    gameSeconds(0.2);
    EXPECT_FALSE(widget.enabled()) << "first flip when the delay is over";
    gameSeconds(0.8);
    EXPECT_FALSE(widget.enabled());
    gameSeconds(0.3);
    EXPECT_TRUE(widget.enabled()) << "second flip one period later";
    gameSeconds(1.0);
    EXPECT_FALSE(widget.enabled());
}

TEST_P(BlinkTest, AnObjectWithoutTheWidgetDoesNotBlink) {
    GameObject& go = make("Bare");
    // The other kind of widget is present and must be left alone.
    Behaviour* other = GetParam().onText ? static_cast<Behaviour*>(go.addComponent<Image>()) : go.addComponent<Text>();
    if (GetParam().onText) go.addComponent<blinkEffectText>();
    else go.addComponent<blinkEffect>();
    gameSeconds(3.0);
    EXPECT_TRUE(other->enabled());
}

INSTANTIATE_TEST_SUITE_P(Widgets, BlinkTest, ::testing::Values(BlinkCase{"image", false}, BlinkCase{"text", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- pulsing ----------------------------------------------------------------------------

class ScaleEffectTest : public EffectsTest {
protected:
    // The scale is set before the effect is added, so that the effect takes it as its own. With 11
    // the pulse size comes out whole: 11 + 11 / 11 = 12.
    scaleEffect& pulsing(float scale) {
        GameObject& go = make("Label");
        go.transform().setLocalScale(glm::vec3(scale));
        return *go.addComponent<scaleEffect>();
    }
    static float scaleOf(const scaleEffect& e) { return e.transform().localScale().x; }
};

TEST_F(ScaleEffectTest, PulsesBetweenItsScaleAndOneEleventhMoreEachWayInTheTime) {
    // Frames of a twentieth of a leg, so that the checks fall on the legs' ends and middles
    // (at 60 frames a second 0.37 s is 22.2 frames, and each check would land up to a frame late).
    constexpr float kStep = 0.37f / 20.f;
    scaleEffect& e = pulsing(11.f);
    // One step is a twentieth of the way from 11 to 12, hence 11.05. The next 19 finish the leg at
    // 12, 20 more return to 11, and the two runs of 10 stop at 11.5 and 12.
    frames(1, kStep);  // starts, and the pulse runs its first frame
    EXPECT_TRUE(e.play);
    EXPECT_EQ(e.origScale, glm::vec3(11.f));
    EXPECT_EQ(e.pulseScale(), glm::vec3(12.f));
    EXPECT_NEAR(scaleOf(e), 11.05f, 0.01f);

    frames(19, kStep);
    EXPECT_NEAR(scaleOf(e), 12.f, 0.01f) << "grown to the pulse size after one leg";
    frames(20, kStep);
    EXPECT_NEAR(scaleOf(e), 11.f, 0.01f) << "and back after the second";
    frames(10, kStep);
    EXPECT_NEAR(scaleOf(e), 11.5f, 0.01f) << "linear in between";
    frames(10, kStep);
    EXPECT_NEAR(scaleOf(e), 12.f, 0.01f) << "and on, round and round";
}

TEST_F(ScaleEffectTest, PauseHoldsResumeGoesOnAndPauseStopReturnsToTheOwnScaleAtOnce) {
    scaleEffect& e = pulsing(11.f);
    frames(1, kFrame);
    // A little over 0.2 s into a 0.37 s leg the scale is between 11.5 and 11.6, clear of both
    // ends.
    gameSeconds(0.2);
    e.pause();
    const float held = scaleOf(e);
    EXPECT_GT(held, 11.2f);
    gameSeconds(0.5);
    EXPECT_FLOAT_EQ(scaleOf(e), held);
    EXPECT_TRUE(e.paused());

    e.resume();
    EXPECT_FALSE(e.paused());
    // Still within the first, growing leg: roughly 0.32 s of 0.37 s played. After a longer wait
    // the pulse could have turned back below `held`.
    gameSeconds(0.1);
    EXPECT_GT(scaleOf(e), held) << "the pulse goes on from where it stood";

    // Unlike pause(), which keeps the size reached, this restores the own scale, and the half
    // second after it shows that no later pulse frame overwrites it.
    e.pauseStop();
    EXPECT_FLOAT_EQ(scaleOf(e), 11.f);
    gameSeconds(0.5);
    EXPECT_FLOAT_EQ(scaleOf(e), 11.f);
    e.pauseStop();  // already paused: nothing more happens
    EXPECT_TRUE(e.paused());
}

TEST_F(ScaleEffectTest, BeforeItPlaysTheOperationsChangeNothing) {
    GameObject& go = make("Sleeping");
    // The component on an inactive object has not started, so there is no pulse to pause and
    // paused() stays false after both calls.
    go.setActive(false);
    auto* e = go.addComponent<scaleEffect>();
    e->pause();
    EXPECT_FALSE(e->paused());
    e->pauseStop();
    EXPECT_FALSE(e->paused());
    EXPECT_EQ(go.transform().localScale(), glm::vec3(1.f));
}

// ---- swinging and spinning --------------------------------------------------------------

TEST_F(EffectsTest, RotateScriptWithItsDefaultsTurnsATenthOfADegreeAFrameAndReversesEveryFiveSeconds) {
    GameObject& go = make("Sign");
    auto* swing = go.addComponent<swingAboutUp>();
    frames(120, kFrame);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 12.f, 1e-3f);
    EXPECT_FLOAT_EQ(swing->speed, 0.1f);

    // Takes off the 120 frames already run, which brings the total to 5.1 s, just past the first
    // reversal.
    gameSeconds(5.0 - 120 * kFrame + 0.1);
    EXPECT_FLOAT_EQ(swing->speed, -0.1f) << "reversed once five seconds have passed";
    const float turned = go.transform().localEulerAngles().y;
    frames(10, kFrame);
    EXPECT_NEAR(go.transform().localEulerAngles().y, turned - 1.f, 1e-3f) << "and swings back";

    // The total is now a little over 10.2 s, past the second reversal at ten seconds and well
    // before a third.
    gameSeconds(5.0);
    EXPECT_FLOAT_EQ(swing->speed, 0.1f) << "and forth again";
}

TEST_F(EffectsTest, RotateAllChildsTurnsEachChildOnEverySecondFrameOnly) {
    GameObject& parent = make("Pickups");
    GameObject& a = make("A", &parent);
    GameObject& b = make("B", &parent);
    GameObject& grandchild = make("Inner", &a);
    parent.addComponent<childrenSpinner>()->speed = 10.f;

    frames(1, kFrame);
    EXPECT_NEAR(a.transform().localEulerAngles().y, 0.f, 1e-3f) << "the first frame counts, the second turns";
    frames(1, kFrame);
    EXPECT_NEAR(a.transform().localEulerAngles().y, 10.f, 1e-3f);
    // Six frames have now run, and the second, fourth and sixth turned the children: 3 x 10 = 30
    // degrees.
    frames(4, kFrame);
    EXPECT_NEAR(a.transform().localEulerAngles().y, 30.f, 1e-3f);
    EXPECT_NEAR(b.transform().localEulerAngles().y, 30.f, 1e-3f);
    EXPECT_NEAR(parent.transform().localEulerAngles().y, 0.f, 1e-3f);
    EXPECT_NEAR(grandchild.transform().localEulerAngles().y, 0.f, 1e-3f) << "only direct children turn";
}

TEST_F(EffectsTest, WheelGhumaoAdvancesEachTiresAngleByTheSpeedRoundAndRound) {
    GameObject& car = make("Car");
    GameObject& front = make("Front", &car);
    GameObject& rear = make("Rear", &car);
    rear.transform().setLocalEulerAngles({5.f, 0.f, 0.f});
    auto* wheels = car.addComponent<wheelSpinner>();
    // The empty reference in the middle must be passed over without ending the loop, or the rear
    // tire would stay still.
    wheels->tires = {&front.transform(), Ref<Transform>(), &rear.transform()};
    wheels->speed = 10.f;

    // The same rotation as the angle about x alone (angles read back past 90 degrees differ).
    const auto turnedBy = [](const Transform& t, float degrees) {
        const glm::quat want = math::fromEuler({degrees, 0.f, 0.f});
        // A quaternion and its negative are the same rotation, hence the absolute value. The bound
        // allows about half a degree of difference, far less than the 10 degrees of one step.
        return std::abs(glm::dot(t.localRotation(), want)) > 0.99999f;
    };
    frames(1, kFrame);
    EXPECT_TRUE(turnedBy(front.transform(), 10.f));
    EXPECT_TRUE(turnedBy(rear.transform(), 15.f));
    // Past the quarter turn, where read-back angles flip, and on past a whole turn.
    for (int n = 2; n <= 40; ++n) {
        // By the fortieth frame the front tire has turned 400 degrees and the rear one stands at
        // 405.
        frames(1, kFrame);
        ASSERT_TRUE(turnedBy(front.transform(), 10.f * static_cast<float>(n))) << "frame " << n;
        ASSERT_TRUE(turnedBy(rear.transform(), 5.f + 10.f * static_cast<float>(n))) << "frame " << n;
    }
}

// ---- emergency lights -------------------------------------------------------------------

class EmergencyLightTest : public EffectsTest, public ::testing::WithParamInterface<float> {
protected:
    // Which of the lights are on, as "100", "010" ...
    static std::string lit(const GameObject& bar) {
        // One character per child in child order, so a comparison with "010" also proves that the
        // light before it went off.
        std::string out;
        for (const Transform* light : bar.transform().children()) out += light->gameObject().activeSelf() ? '1' : '0';
        return out;
    }
};

TEST_P(EmergencyLightTest, LightsTheChildrenOneAtATimeInOrderEverySecondOfRealTimeAndStartsAgain) {
    // The steps must follow real time: at a scale of 0.25 the 4.1 real seconds of this test are
    // only about one game second.
    Time::setTimeScale(GetParam());
    GameObject& bar = make("Lights");
    for (const char* n : {"Red", "Blue", "White"}) make(n, &bar);
    bar.addComponent<emergencyLights>();

    // The checks fall about a tenth of a second after each change, at 0.1, 1.1, 2.1, 3.1 and 4.1
    // s.
    realSeconds(0.1);
    EXPECT_EQ(lit(bar), "100");
    realSeconds(1.0);
    EXPECT_EQ(lit(bar), "010");
    realSeconds(1.0);
    EXPECT_EQ(lit(bar), "001");
    realSeconds(1.0);
    EXPECT_EQ(lit(bar), "100") << "the round starts again after the last light";
    realSeconds(1.0);
    EXPECT_EQ(lit(bar), "010");
}

// The scale goes into the test name as a whole percentage, scale50 for 0.5, because a test name
// cannot hold a decimal point.
INSTANTIATE_TEST_SUITE_P(TimeScales, EmergencyLightTest, ::testing::Values(1.f, 0.5f, 0.25f),
                         [](const auto& info) { return "scale" + std::to_string(static_cast<int>(info.param * 100)); });

TEST_F(EffectsTest, EmergencyLightsWithoutChildrenJustKeepWaiting) {
    GameObject& bar = make("Empty");
    bar.addComponent<emergencyLights>();
    // Long enough for several one-second steps over an empty list of children.
    realSeconds(3.0);
    EXPECT_TRUE(bar.activeSelf());
    EXPECT_EQ(bar.transform().childCount(), 0);
}

}  // namespace
}  // namespace cf
