// The window's devices: synthetic SDL events in, the frame's input out.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/SdlInputSource.h"

namespace cf {
namespace {

// Like the other builders here, starts from a zeroed event and fills in only the fields that
// handleEvent reads for that type.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
// A which of 0 passes as a real mouse; SDL_TOUCH_MOUSEID marks a click that SDL made from a touch.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// The default touch id only has to differ from SDL_MOUSE_TOUCHID, which marks a finger that SDL
// made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Tests feed events to a source of their own and then call poll() to make a frame of them. Input
// is static, so it is reset on both sides of a test to keep held keys from reaching the next one.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override { Input::reset(); }
    void TearDown() override { Input::reset(); }
    // One frame: the source's state becomes the frame's input.
    InputState poll() {
        InputState state;
        source.sample(1.f / 60.f, state);
        // Passed as a copy because the same state is returned, so that tests can look at the raw
        // key bits and pointer events as well as at Input's answers.
        Input::applyFrame(state, 1.f / 60.f);
        return state;
    }
    // Drops the result; the focus test calls handleEvent itself because there the result matters.
    void feed(const SDL_Event& e) { source.handleEvent(e); }

    SdlInputSource source;
};

// Takes each key through press, repeat and release, one poll apiece. A null axis means that both
// axes must stay at 0, and a null button that no button is checked.
TEST_F(SdlInput, KeysDriveTheAxesButtonsAndKeyCodes) {
    struct Case {
        SDL_Keycode sym;
        const char* axis;
        float value;
        const char* button;  // or null
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_LEFT, "Horizontal", -1.f, "left", KeyCode::LeftArrow},
        {SDLK_a, "Horizontal", -1.f, "left", KeyCode::A},
        {SDLK_RIGHT, "Horizontal", 1.f, "right", KeyCode::RightArrow},
        {SDLK_d, "Horizontal", 1.f, "right", KeyCode::D},
        {SDLK_UP, "Vertical", 1.f, nullptr, KeyCode::UpArrow},
        {SDLK_w, "Vertical", 1.f, nullptr, KeyCode::W},
        {SDLK_DOWN, "Vertical", -1.f, nullptr, KeyCode::DownArrow},
        {SDLK_s, "Vertical", -1.f, nullptr, KeyCode::S},
        {SDLK_SPACE, nullptr, 0.f, "Fire1", KeyCode::Space},
        {SDLK_LSHIFT, nullptr, 0.f, "Fire2", KeyCode::LeftShift},
        {SDLK_u, nullptr, 0.f, nullptr, KeyCode::U},
        {SDLK_i, nullptr, 0.f, nullptr, KeyCode::I},
        {SDLK_r, nullptr, 0.f, nullptr, KeyCode::R},
        {SDLK_c, nullptr, 0.f, nullptr, KeyCode::C},
        {SDLK_ESCAPE, nullptr, 0.f, nullptr, KeyCode::Escape},
        {SDLK_AC_BACK, nullptr, 0.f, nullptr, KeyCode::Escape},
    };
    // 3 units a second for one frame of 1/60 s is 0.05, so the left arrow should read -0.05 after
    // its first poll.
    constexpr float oneFrameOfRamp = 3.f / 60.f;  // the input layer eases a key's axis in
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sym));
        // Clears the last case's edges and axis. The source is not rebuilt, so each case has to
        // end with its key up.
        Input::reset();
        feed(key(SDL_KEYDOWN, c.sym));
        poll();
        EXPECT_TRUE(Input::getKeyDown(c.key));
        EXPECT_TRUE(Input::getKey(c.key));
        if (c.axis) {
            EXPECT_FLOAT_EQ(Input::getAxis(c.axis), c.value * oneFrameOfRamp);
        } else {
            EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f);
            EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);
        }
        if (c.button) {
            EXPECT_TRUE(Input::getButtonDown(c.button));
        }
        // If the repeat counted as a fresh press it would set the tap bit again; the poll must
        // show the key held with no new down edge.
        feed(key(SDL_KEYDOWN, c.sym, true));  // the key repeating changes nothing
        poll();
        EXPECT_TRUE(Input::getKey(c.key));
        EXPECT_FALSE(Input::getKeyDown(c.key));
        feed(key(SDL_KEYUP, c.sym));
        poll();
        EXPECT_TRUE(Input::getKeyUp(c.key));
        if (c.button) {
            EXPECT_TRUE(Input::getButtonUp(c.button));
        }
        if (c.axis) {
            EXPECT_FLOAT_EQ(Input::getAxis(c.axis), c.value * oneFrameOfRamp);  // two frames up, one back
            // The axis stood at 0.1 after two polls held and 0.05 after the first one released, so
            // one more poll brings it to 0.
            poll();
            EXPECT_FLOAT_EQ(Input::getAxis(c.axis), 0.f);
        }
    }
}

TEST_F(SdlInput, OppositeKeysCancelAndAQuickTapIsStillSeen) {
    // Pairs an arrow with a letter, so this shows opposite directions cancelling across the two
    // key sets.
    feed(key(SDL_KEYDOWN, SDLK_LEFT));
    feed(key(SDL_KEYDOWN, SDLK_d));
    poll();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.f);
    feed(key(SDL_KEYUP, SDLK_LEFT));
    feed(key(SDL_KEYUP, SDLK_d));
    poll();

    // Down and up again between two frames: one frame sees it held.
    feed(key(SDL_KEYDOWN, SDLK_SPACE));
    // Held no longer has the bit when poll() runs; the tap bit alone brings out both the Space key
    // and the Fire1 button derived from it.
    feed(key(SDL_KEYUP, SDLK_SPACE));
    poll();
    EXPECT_TRUE(Input::getButtonDown("Fire1"));
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Space));
    poll();
    EXPECT_FALSE(Input::getButton("Fire1"));
    EXPECT_TRUE(Input::getButtonUp("Fire1"));

    feed(key(SDL_KEYDOWN, SDLK_F7));  // keys the game has no name for are ignored
    // Reads the raw key bits, because Input has no KeyCode by which to ask about this key.
    const InputState state = poll();
    EXPECT_TRUE(state.keys.none());
}

TEST_F(SdlInput, LosingTheFocusLetsGoOfEverything) {
    source.setWindowSize({640, 360}, {1280, 720});
    feed(key(SDL_KEYDOWN, SDLK_w));
    // A left press counts twice, as the key Mouse0 and as pointer 0 going down.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    // Hands over the Down event, so the Up made by the focus loss is the only event left for the
    // second poll.
    poll();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(source.handleEvent(focus)) << "the window sees its own events too";
    const InputState state = poll();
    EXPECT_FALSE(Input::getKey(KeyCode::W));
    // One poll with W held took the axis to 0.05, and one poll without it takes it back to 0.
    EXPECT_FLOAT_EQ(Input::getAxis("Vertical"), 0.f);
    ASSERT_EQ(state.pointerEvents.size(), 1u) << "the held pointer is released";
    EXPECT_EQ(state.pointerEvents[0].phase, PointerEvent::Phase::Up);
    EXPECT_FALSE(source.pointerPosition(0));
}

TEST_F(SdlInput, MousePressesArePointerEventsInPixelsFromTheBottomLeft) {
    // A high-density window: 640 x 360 window units over 1280 x 720 pixels.
    source.setWindowSize({640, 360}, {1280, 720});
    // Motion with no button down only moves the mouse, so it must not add to the two events
    // counted below.
    feed(mouseMotion(10, 350));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
    // At a scale of 2, (110, 70) is (220, 720 - 140) = (220, 580). The drag queues no event, so it
    // shows only through pointerPosition.
    feed(mouseMotion(110, 70));
    EXPECT_EQ(*source.pointerPosition(0), glm::vec2(220.f, 580.f)) << "the held mouse follows the motion";
    feed(mouseButton(SDL_MOUSEBUTTONUP, 120, 80));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));   // no interface press
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));  // a finger's echo
    // A single poll receives the whole sequence, so the events must come in order, each with the
    // position it had when it happened.
    const InputState state = poll();
    ASSERT_EQ(state.pointerEvents.size(), 2u);
    EXPECT_EQ(state.pointerEvents[0].phase, PointerEvent::Phase::Down);
    EXPECT_EQ(state.pointerEvents[0].position, glm::vec2(200.f, 600.f));
    EXPECT_EQ(state.pointerEvents[0].pointerId, 0);
    EXPECT_EQ(state.pointerEvents[1].phase, PointerEvent::Phase::Up);
    EXPECT_EQ(state.pointerEvents[1].position, glm::vec2(240.f, 560.f));
    EXPECT_EQ(Input::mousePosition(), glm::vec2(10.f, 710.f)) << "the right button's press was the last";
    // The left button is already up again by this poll and shows only because of its tap bit,
    // while the right one is really still held.
    EXPECT_TRUE(Input::getKeyDown(KeyCode::Mouse0));
    EXPECT_TRUE(Input::getKey(KeyCode::Mouse1));
    EXPECT_FALSE(source.pointerPosition(0));
    EXPECT_TRUE(poll().pointerEvents.empty()) << "each press is handed over once";
}

TEST_F(SdlInput, FingersAreSeparatePointers) {
    source.setWindowSize({1280, 720}, {1280, 720});
    feed(finger(SDL_FINGERDOWN, 1001, 0.25f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 2002, 0.75f, 1.0f));
    // Sent before the poll, so the Down event must keep its starting point of (320, 360) while the
    // live position moves on to (0.5 * 1280, 0.75 * 720) = (640, 540).
    feed(finger(SDL_FINGERMOTION, 1001, 0.5f, 0.25f));
    feed(finger(SDL_FINGERDOWN, 3003, 0.1f, 0.1f, SDL_MOUSE_TOUCHID));  // the mouse's echo: ignored
    InputState state = poll();
    ASSERT_EQ(state.pointerEvents.size(), 2u);
    const int first = state.pointerEvents[0].pointerId, second = state.pointerEvents[1].pointerId;
    EXPECT_NE(first, 0) << "0 is the mouse";
    EXPECT_NE(first, second);
    EXPECT_EQ(state.pointerEvents[0].position, glm::vec2(320.f, 360.f));
    // A y of 1 is the bottom edge of the window for SDL, which is 0 in the game's pixels.
    EXPECT_EQ(state.pointerEvents[1].position, glm::vec2(960.f, 0.f));
    EXPECT_EQ(*source.pointerPosition(first), glm::vec2(640.f, 540.f));

    feed(finger(SDL_FINGERUP, 1001, 0.5f, 0.25f));
    state = poll();
    ASSERT_EQ(state.pointerEvents.size(), 1u);
    EXPECT_EQ(state.pointerEvents[0].phase, PointerEvent::Phase::Up);
    EXPECT_EQ(state.pointerEvents[0].pointerId, first);
    EXPECT_FALSE(source.pointerPosition(first));
    EXPECT_TRUE(source.pointerPosition(second));
    // With no matching Down there is no id to end, so no stray Up may come out.
    feed(finger(SDL_FINGERUP, 4004, 0.5f, 0.5f));  // a finger never seen going down
    EXPECT_TRUE(poll().pointerEvents.empty());
}

}  // namespace
}  // namespace cf
