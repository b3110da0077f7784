/*
 * Runs an engine tick by tick on scripted input and checks what a component's update reads from
 * Input. Each test sets up holds or axes on a source, advances some frames and compares the
 * reader's tallies. Input keeps its state in a static that outlives each engine, so SetUp resets
 * it first.
 */
#include "engine/input/InputSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptInputSource.h"

namespace cf {
namespace {

using ::testing::ElementsAre;

constexpr float frameTime = 1.f / 60.f;

// What game code sees in update, frame by frame.
class inputReader : public Behaviour {
public:
    void update() override {
        // Each bool adds 0 or 1, so the totals count frames, not seconds.
        fireDowns += Input::getButtonDown("Fire1");
        fireHeld += Input::getButton("Fire1");
        backDowns += Input::getKeyDown(KeyCode::Escape);
        uHeld += Input::getKey(KeyCode::U);
        horizontal.push_back(Input::getAxis("Horizontal"));
    }
    int fireDowns = 0, fireHeld = 0, backDowns = 0, uHeld = 0;
    std::vector<float> horizontal;
};

struct InputSystemTest : ::testing::Test {
    void SetUp() override {
        Input::reset();
        engine = std::make_unique<Engine>();
        input = &engine->addSystem(std::make_unique<InputSystem>());
        input->addSource(script);
        reader = GameObject::create("Reader").addComponent<inputReader>();
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) engine->tick(frameTime);
    }
    ScriptInputSource script;  // before the engine: the system holds on to it
    std::unique_ptr<Engine> engine;
    InputSystem* input = nullptr;
    inputReader* reader = nullptr;
};

TEST_F(InputSystemTest, UpdateSeesTheSourcesOfItsOwnFrame) {
    script.hold("Fire1", 0.5f);
    // A hold of zero seconds must still show for one frame, or a tap would be lost.
    script.hold("Escape", 0.f);
    script.hold("U", 1.f);
    frames(120);
    EXPECT_EQ(reader->fireDowns, 1);
    // Half a second at 60 frames a second is 30 frames, and the one-second hold on U gives 60. The
    // other 60 frames would expose a hold that never ends.
    EXPECT_EQ(reader->fireHeld, 30);
    EXPECT_EQ(reader->backDowns, 1) << "the back key went down once";
    EXPECT_EQ(reader->uHeld, 60);
}

TEST_F(InputSystemTest, HoldsRunOnUnscaledTime) {
    Time::setTimeScale(0.001f);
    script.holdAxis("Horizontal", -1.f, 0.05f);
    frames(5);
    // 0.05 s of real time is three frames; on scaled time the hold would outlast all five. The
    // axis is at -1 from the first frame because only keyboard axes ramp.
    EXPECT_THAT(reader->horizontal, ElementsAre(-1.f, -1.f, -1.f, 0.f, 0.f));
    Time::setTimeScale(1.f);
}

TEST_F(InputSystemTest, SourcesAddUpAndCanBeRemoved) {
    auto& pad = static_cast<ScriptInputSource&>(input->addSource(std::make_unique<ScriptInputSource>()));
    input->addSource(script);  // twice is once
    EXPECT_EQ(input->sourceCount(), 2u);
    script.setAxis("Horizontal", 0.25f);
    pad.setAxis("Horizontal", -0.75f);
    pad.pressButton("Fire1");
    frames(1);
    EXPECT_THAT(reader->horizontal, ElementsAre(-0.75f)) << "the stronger deflection wins";
    EXPECT_EQ(reader->fireHeld, 1);

    // The system owns the pad, so this destroys it and the reference must not be used afterwards.
    input->removeSource(pad);
    frames(1);
    // The list still starts with the first frame's value. The script's 0.25 was there all along
    // and shows once the stronger push is gone.
    EXPECT_THAT(reader->horizontal, ElementsAre(-0.75f, 0.25f));
    EXPECT_EQ(reader->fireHeld, 1);
    EXPECT_EQ(input->sourceCount(), 1u);
}

}  // namespace
}  // namespace cf
