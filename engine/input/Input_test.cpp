/*
 * Checks how Input behaves from frame to frame: edges, timed holds, axis ramps, key bindings and
 * pointer events, plus the key name lookup. Except where a test builds an InputState by hand,
 * controls are set on a ScriptInputSource, frame() samples it and passes the result to
 * Input::applyFrame, and the static Input queries then answer for that frame. Nothing scripted
 * shows up before the next frame(). Input's state outlives a test, so the fixture resets it first,
 * and tests that loop over a case table reset it again for each case.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/ScriptInputSource.h"

namespace cf {
namespace {

constexpr float frameTime = 1.f / 60.f;

// gtest builds a new fixture object for each test, so script starts empty without a reset of its
// own.
struct InputTest : ::testing::Test {
    ScriptInputSource script;
    void SetUp() override { Input::reset(); }
    void frame(float dt = frameTime) {
        // The state starts empty each frame: a hold that has ended is simply not offered again,
        // and that absence is what lets a control go up.
        InputState s;
        script.sample(dt, s);
        Input::applyFrame(std::move(s), dt);
    }
};

TEST_F(InputTest, ButtonEdgesFireInExactlyOneFrame) {
    script.pressButton("Fire1");
    int downs = 0, ups = 0;
    for (int k = 0; k < 5; ++k) {
        frame();
        // The bool adds 0 or 1, so the totals checked at the end prove a single edge over the five
        // frames, whichever frame it came in.
        downs += Input::getButtonDown("Fire1");
        EXPECT_TRUE(Input::getButton("Fire1"));
        EXPECT_FALSE(Input::getButtonUp("Fire1"));
    }
    script.releaseButton("Fire1");
    for (int k = 0; k < 5; ++k) {
        frame();
        ups += Input::getButtonUp("Fire1");
        EXPECT_FALSE(Input::getButton("Fire1"));
        EXPECT_FALSE(Input::getButtonDown("Fire1"));
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(InputTest, KeyEdgesFireInExactlyOneFrame) {
    script.pressKey(KeyCode::Escape);
    frame();
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Escape));
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::Escape));
    EXPECT_FALSE(Input::getKeyDown(KeyCode::Escape));
    script.releaseKey(KeyCode::Escape);
    frame();
    EXPECT_TRUE(Input::getKeyUp(KeyCode::Escape));
    frame();
    EXPECT_FALSE(Input::getKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::getKey(KeyCode::U));
}

TEST_F(InputTest, PressReleasedBeforeAnyPollIsStillSeenOnce) {
    // The hold is already marked released when the first poll comes, but sample still offers it
    // once because it was never seen. Frame 1 therefore has the down edge, frame 2 the up edge,
    // and frame 3 nothing.
    script.pressButton("left");
    script.releaseButton("left");
    frame();
    EXPECT_TRUE(Input::getButtonDown("left"));
    frame();
    EXPECT_TRUE(Input::getButtonUp("left"));
    frame();
    EXPECT_FALSE(Input::getButton("left"));
}

TEST_F(InputTest, TimedHoldsLastTheirSpanOfFrameTime) {
    struct Case { float seconds, dt; int frames; };
    // The expected count is the span divided by dt: 0.5 s at 1/60 is 30 frames, 1 s at 0.1 is 10.
    // A span of zero, or one shorter than a frame, still gives 1.
    for (const Case c : {Case{2.f, frameTime, 120}, Case{0.5f, frameTime, 30}, Case{1.f, 0.1f, 10},
                         Case{0.f, frameTime, 1}, Case{0.01f, frameTime, 1}}) {
        Input::reset();
        script.holdButton("Fire2", c.seconds);
        int n = 0;
        // The initialiser runs the first frame, so n counts the frames in which the button was
        // held. The loop ends on a frame without it, which means script has dropped the hold and
        // the next case starts empty; the limit of 1000 stops a hold that never expires from
        // hanging the test.
        for (frame(c.dt); Input::getButton("Fire2") && n < 1000; frame(c.dt)) ++n;
        EXPECT_EQ(n, c.frames) << c.seconds << " s at dt " << c.dt;
    }
}

TEST_F(InputTest, HoldByNamePicksKeyOrButton) {
    // "U" is in the key name table, so it becomes a key hold. "right" is not (the arrow is
    // "RightArrow"), so it falls through to a button.
    script.hold("U", 1.f);
    script.hold("right", 1.f);
    frame();
    EXPECT_TRUE(Input::getKey(KeyCode::U));
    EXPECT_FALSE(Input::getButton("U"));
    EXPECT_TRUE(Input::getButton("right"));
}

TEST_F(InputTest, AxisHoldsClampAndExpire) {
    // The script source passes the 3 on unchanged; the clamp to 1 comes later, between the offer
    // and getAxis.
    script.holdAxis("Vertical", 3.f, 0.5f);
    script.holdAxis("Horizontal", -0.25f, 0.5f);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.f);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.25f);
    EXPECT_FLOAT_EQ(Input::getAxis("Nothing"), 0.f);
    // With the frame above this makes 31 polls. The 0.5 s hold is offered in the first 30, so the
    // last poll is the first without it.
    for (int k = 0; k < 30; ++k) frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);
}

TEST_F(InputTest, BadHoldsAreRefused) {
    // The checks throw while the arguments for add are being built, so no half-made hold is stored
    // and the frame below sees nothing.
    EXPECT_THROW(script.holdButton("Fire1", -1.f), std::invalid_argument);
    EXPECT_THROW(script.holdAxis("Vertical", 1.f, std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_THROW(script.holdAxis("Vertical", std::numeric_limits<float>::infinity(), 1.f), std::invalid_argument);
    frame();
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);
}

TEST_F(InputTest, KeyboardDrivesAxesAndBoundButtons) {
    struct Case { std::vector<KeyCode> keys; float horizontal, vertical; };
    const Case cases[] = {
        {{KeyCode::A}, -1.f, 0.f},
        {{KeyCode::RightArrow, KeyCode::D}, 1.f, 0.f},
        {{KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D}, 0.f, 0.f},
        {{KeyCode::W, KeyCode::LeftArrow}, -1.f, 1.f},
        {{KeyCode::S}, 0.f, -1.f},
    };
    for (const Case& c : cases) {
        Input::reset();
        // script is shared by the cases, so without this the keys of the previous case would still
        // be held and mix into the next one.
        script.releaseAll();
        for (KeyCode k : c.keys) script.pressKey(k);
        for (int k = 0; k < 30; ++k) frame();  // half a second: long past the ramp
        EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), c.horizontal) << c.keys.size();
        EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), c.vertical) << c.keys.size();
    }
    script.releaseAll();
    script.pressKey(KeyCode::LeftControl);
    frame();
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    // The key itself never moves here. Only the bindings change, and that alone must give Fire1
    // its up edge and Fire2 its down edge in the next frame.
    Input::bindButtonKeys("Fire1", {});
    Input::bindButtonKeys("Fire2", {KeyCode::LeftControl});
    frame();
    EXPECT_TRUE(Input::getButtonUp("Fire1"));
    EXPECT_TRUE(Input::getButtonDown("Fire2"));
}

// The keyboard moves an axis like a thumb on a stick: 3 units a second out, 3 back, and a press
// the other way starts again from the middle. Each step: keys held for `seconds`, then the axis.
TEST_F(InputTest, KeysRampTheirAxisLikeAStick) {
    struct Step { std::vector<KeyCode> keys; float seconds; float horizontal; };
    struct Case { const char* what; float dt; std::vector<Step> steps; };
    const Case cases[] = {
        {"press from rest", frameTime, {{{KeyCode::D}, 0.1f, 0.3f}, {{KeyCode::D}, 0.1f, 0.6f}, {{KeyCode::D}, 1.f, 1.f}}},
        {"release", frameTime, {{{KeyCode::RightArrow}, 0.5f, 1.f}, {{}, 0.1f, 0.7f}, {{}, 0.2f, 0.1f}, {{}, 1.f, 0.f}}},
        {"other way drops to 0 first", frameTime,
         {{{KeyCode::D}, 0.5f, 1.f}, {{KeyCode::A}, frameTime, -0.05f}, {{KeyCode::LeftArrow}, 0.1f, -0.35f}}},
        {"both keys let it return", frameTime, {{{KeyCode::A}, 0.5f, -1.f}, {{KeyCode::A, KeyCode::D}, 0.1f, -0.7f}}},
        {"coarse frames", 0.1f, {{{KeyCode::A}, 0.2f, -0.6f}, {{KeyCode::A}, 0.2f, -1.f}, {{}, 0.1f, -0.7f}}},
        {"a long frame", 1.f / 3.f, {{{KeyCode::D}, 1.f / 3.f, 1.f}, {{KeyCode::A}, 1.f / 3.f, -1.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input::reset();
        float before = 0.f;
        for (const Step& step : c.steps) {
            // A key that also belongs to the next step is pressed again before any poll, so the
            // axis sees it held without a gap.
            script.releaseAll();
            for (KeyCode k : step.keys) script.pressKey(k);
            // Rounding matters because 0.1 s divided by 1/60 may come out just under 6, and a
            // plain cast would then lose a frame.
            const int n = static_cast<int>(std::lround(step.seconds / c.dt));
            for (int k = 0; k < n; ++k) {
                frame(c.dt);
                const float now = Input::getAxis("Horizontal");
                // One frame may move the axis by at most 3 * dt. When the sign changes, the way
                // back to the middle is allowed on top: going from 1 to -0.05 at 60 Hz is a jump
                // of 1.05, within 0.05 + 1 and the small tolerance.
                EXPECT_LE(std::fabs(now - before), 3.f * c.dt + 1e-4f + (now * before < 0.f ? std::fabs(before) : 0.f))
                    << "jumped from " << before << " to " << now;
                before = now;
            }
            EXPECT_NEAR(Input::getAxis("Horizontal"), step.horizontal, 1e-4f);
            EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);
        }
    }
}

TEST_F(InputTest, ScriptAxesAreNotRampedAndBadFrameTimesHoldTheKeyboardStill) {
    script.setAxis("Vertical", 1.f);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 1.f);  // a bot's or a joystick's axis is taken as it comes
    // setAxis marks the earlier value of 1 as released; as a poll has already seen it, only the
    // new 0 is offered.
    script.setAxis("Vertical", 0.f);
    frame();
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);

    script.pressKey(KeyCode::W);
    // The W press lasts until released, so these odd times cannot end it in the script source. A
    // still axis therefore comes from the ramp ignoring them.
    for (const float bad : {-1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.f}) {
        frame(bad);
        EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f) << bad;
    }
    // 3 units a second for 0.1 s is 0.3, counted from 0. Any trace left by the bad frames would
    // show up here.
    frame(0.1f);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.3f, 1e-5f);
}

TEST_F(InputTest, StrongerSourceWinsAnAxis) {
    // The offers are ordered so that the expected -0.6 is neither the first nor the last, which
    // tells the largest magnitude apart from a rule based on order.
    auto withKeyboardRight = [] {
        InputState s;
        s.offerAxis("Horizontal", 0.f);   // idle joystick
        s.offerAxis("Horizontal", -0.6f); // script
        s.offerAxis("Horizontal", 0.3f);
        s.holdKey(KeyCode::D);
        return s;
    };
    Input::applyFrame(withKeyboardRight(), frameTime);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.6f);  // the key has only begun to push
    // Together with the frame above the key has been held for 31 frames, more than the 20 its ramp
    // needs, so its 1 now beats the script's -0.6.
    for (int k = 0; k < 30; ++k) Input::applyFrame(withKeyboardRight(), frameTime);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.f);
}

TEST_F(InputTest, PointerEventsLastOneFrameAndMoveTheMouse) {
    script.pointerDown({10.f, 20.f});
    script.pointerUp({30.f, 40.f});
    frame();
    ASSERT_EQ(Input::pointerEvents().size(), 2u);
    EXPECT_EQ(Input::pointerEvents()[0].phase, PointerEvent::Phase::Down);
    EXPECT_EQ(Input::pointerEvents()[1].position, glm::vec2(30.f, 40.f));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(30.f, 40.f));
    const auto serial = Input::frameSerial();
    // The script source empties its event queue at each sample but sends the last pointer position
    // again, so the events go and the mouse stays put.
    frame();
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_EQ(Input::mousePosition(), glm::vec2(30.f, 40.f));
    EXPECT_EQ(Input::frameSerial(), serial + 1);
}

TEST(KeyCodeTest, NamesRoundTrip) {
    // Starts at 1 because None has a name but is deliberately not found by the reverse lookup, as
    // checked below.
    for (std::size_t k = 1; k < keyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(keyCodeFromName(keyCodeName(key)), key) << keyCodeName(key);
    }
    EXPECT_FALSE(keyCodeFromName("leftshift"));
    EXPECT_FALSE(keyCodeFromName("None"));
    EXPECT_FALSE(keyCodeFromName("Fire1"));
}

}  // namespace
}  // namespace cf
