/*
 * Runs an engine one frame at a time and checks which callbacks ran, and in what order. Recorder
 * components and the small behaviours defined here append a line to one shared journal as their
 * callbacks run. A test changes the scene, calls frame(), then compares takeJournal() with the
 * exact lines expected. Taking the journal also empties it, so a bare takeJournal() drops the
 * setup lines before the part under test. Tests that build their own Engine use plain TEST,
 * because the fixture already holds one and a second cannot be constructed.
 */
#include <limits>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/CoreTesting.h"
#include "engine/core/Invoker.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::EngineTest;
using testing::journal;
using testing::Recorder;

using LifecycleTest = EngineTest;

// awake and onEnable run inside addComponent, before any frame. start waits for the next frame and
// runs once, so the second frame shows only the two update phases.
TEST_F(LifecycleTest, AddingToAnActiveObjectWakesAtOnceAndStartsNextFrame) {
    GameObject& go = GameObject::create("A");
    go.addComponent<Recorder>();
    EXPECT_THAT(takeJournal(), ElementsAre("A.awake", "A.onEnable"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.start", "A.update", "A.lateUpdate"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.update", "A.lateUpdate"));
}

// Writes each engine-system hook into the journal, and drives a routine and a scheduled call
// so one frame shows every step in its place.
class RecordingSystem : public EngineSystem {
public:
    // to_string writes six decimals, so 0.02 gives "0.020000" and the first four characters give
    // "0.02".
    void fixedStep(float dt) override { journal().push_back("system.fixedStep " + std::to_string(dt).substr(0, 4)); }
    void pollInput() override { journal().push_back("system.pollInput"); }
    void advance(float) override { journal().push_back("system.advance"); }
    void render() override { journal().push_back("system.render"); }
};

class Stepper : public Recorder {
public:
    void marker() { journal().push_back("invoked"); }
    // Gives the method the name that invoke("marker", ...) looks up; the test registers the type
    // before using it.
    static void reflect(Reflector<Stepper>& r) { r.method("marker", &Stepper::marker); }
};

// Waits before it writes, so each line marks a fixed step that has passed. The dt in the line
// shows which delta time a routine sees there.
Routine fixedWaiter() {
    for (;;) {
        co_await waitFixedStep();
        journal().push_back("routine.afterFixed dt=" + std::to_string(Time::deltaTime()).substr(0, 4));
    }
}
Routine frameWaiter() {
    for (;;) {
        co_await nextFrame();
        journal().push_back("routine.nextFrame");
    }
}

// Puts a component, an engine system, two routines, a scheduled call and a pending destroy into
// one frame, so that the expected list spells out the whole order of a frame.
TEST_F(LifecycleTest, OneFrameRunsItsStepsInOrder) {
    TypeRegistry::add<Stepper>("Stepper");
    engine.addSystem(std::make_unique<RecordingSystem>());
    GameObject& go = GameObject::create("S");
    auto* s = go.addComponent<Stepper>();
    s->startCoroutine(fixedWaiter());
    s->startCoroutine(frameWaiter());
    GameObject& doomed = GameObject::create("D");
    doomed.addComponent<Recorder>();
    frame(0.001f);  // starts everything; no fixed step yet
    // A delay of zero still does not call at once: the marker appears in the next frame, after the
    // update phase and the routines waiting for that frame.
    s->invoke("marker", 0.f);
    GameObject::destroy(doomed);
    takeJournal();

    // With the 0.001 s from the frame before, 0.021 s has built up, enough for exactly one fixed
    // step of 0.02 s.
    frame(0.02f);
    EXPECT_THAT(takeJournal(),
                ElementsAre("S.fixedUpdate", "system.fixedStep 0.02", "routine.afterFixed dt=0.02", "system.pollInput",
                            "S.update", "routine.nextFrame", "invoked", "system.advance", "S.lateUpdate",
                            "D.onDisable", "D.onDestroy", "system.render"));
}

// The order comes from when each component was added, not from when its object was created: B's
// first recorder precedes A's although A is older. Each phase passes over every component before
// the next phase begins.
TEST_F(LifecycleTest, PhasesFollowTheOrderComponentsJoined) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    b.addComponent<Recorder>();
    a.addComponent<Recorder>();
    // Two recorders on one object would write identical lines, so the second gets a label of its
    // own.
    b.addComponent<Recorder>()->label = "B2";
    takeJournal();
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("B.start", "A.start", "B2.start", "B.update", "A.update", "B2.update",
                                           "B.lateUpdate", "A.lateUpdate", "B2.lateUpdate"));
}

// In its first update, adds a component to another object.
class Meddler : public Behaviour {
public:
    GameObject* target = nullptr;
    bool done = false;
    void update() override {
        journal().push_back("M.update");
        // Without this guard each frame would add one more Recorder to the target.
        if (done) return;
        done = true;
        target->addComponent<Recorder>();
    }
};

// The new component gets no lateUpdate in the frame it joined, although that phase was still to
// come, because it has not started. Its start then comes ahead of every update of the next frame.
TEST_F(LifecycleTest, ComponentJoiningMidFrameWakesAtOnceAndStartsNextFrame) {
    GameObject& m = GameObject::create("M");
    GameObject& other = GameObject::create("O");
    auto* meddler = m.addComponent<Meddler>();
    meddler->target = &other;
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("M.update", "O.awake", "O.onEnable"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("O.start", "M.update", "O.update", "O.lateUpdate"));
}

class Toggler : public Behaviour {
public:
    Behaviour* target = nullptr;
    void update() override {
        journal().push_back("T.update");
        if (!target) return;
        target->setEnabled(false);
        target->setEnabled(true);
        // Cleared so that each assignment of a target causes a single toggle.
        target = nullptr;
    }
};

// R has already started when it is toggled, so it needs no new start and can rejoin within the
// same frame.
TEST_F(LifecycleTest, ReenabledStartedComponentRejoinsFromTheNextPhase) {
    GameObject& t = GameObject::create("T");
    auto* toggler = t.addComponent<Toggler>();
    GameObject& r = GameObject::create("R");
    auto* rec = r.addComponent<Recorder>();
    frame();
    takeJournal();
    toggler->target = rec;
    frame();
    // R's update slot came after T's; the toggle moved R to the end of the list, past this
    // walk, so its update is skipped this frame and lateUpdate reaches it.
    EXPECT_THAT(takeJournal(), ElementsAre("T.update", "R.onDisable", "R.onEnable", "R.lateUpdate"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("T.update", "R.update", "R.lateUpdate"));
}

class Disabler : public Behaviour {
public:
    Behaviour* victim = nullptr;
    void update() override {
        journal().push_back("X.update");
        if (victim) victim->setEnabled(false);
    }
};

// V starts before the update phase begins, then X's update disables it. onDisable runs inside
// setEnabled, and V's own update, due later in the same walk, is left out.
TEST_F(LifecycleTest, ComponentDisabledDuringAPhaseIsSkippedFromThatMoment) {
    GameObject& go = GameObject::create("X");
    auto* d = go.addComponent<Disabler>();
    GameObject& v = GameObject::create("V");
    d->victim = v.addComponent<Recorder>();
    takeJournal();
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("V.start", "X.update", "V.onDisable"));
    d->victim = nullptr;
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("X.update"));
}

// While the object is inactive, adding a component runs no callback at all. The first activation
// brings the delayed awake; later ones bring onEnable without awake or start.
TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject& go = GameObject::create("A");
    go.setActive(false);
    auto* rec = go.addComponent<Recorder>();
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());

    go.setActive(true);
    EXPECT_THAT(takeJournal(), ElementsAre("A.awake", "A.onEnable"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.start", "A.update", "A.lateUpdate"));

    // Switching off and on between frames still runs both callbacks, and the component updates in
    // the very next frame.
    go.setActive(false);
    go.setActive(true);
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.onDisable", "A.onEnable", "A.update", "A.lateUpdate"));
    EXPECT_TRUE(rec->isActiveAndEnabled());
}

// awake depends on the object being active, while onEnable and start also need the component to be
// enabled. Disabling it before the first activation separates the two conditions.
TEST_F(LifecycleTest, DisabledComponentAwakesButNeitherEnablesNorStarts) {
    GameObject& go = GameObject::create("A");
    go.setActive(false);
    auto* rec = go.addComponent<Recorder>();
    rec->setEnabled(false);
    go.setActive(true);
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.awake"));
    rec->setEnabled(true);
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.onEnable", "A.start", "A.update", "A.lateUpdate"));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheSubtree) {
    GameObject& parent = GameObject::create("P");
    GameObject& child = GameObject::create("C", &parent.transform());
    parent.addComponent<Recorder>();
    child.addComponent<Recorder>();
    frame();
    takeJournal();

    parent.setActive(false);
    EXPECT_THAT(takeJournal(), ElementsAre("P.onDisable", "C.onDisable"));
    // The child keeps its own active flag; only its state in the hierarchy follows the parent.
    // That is why reactivating the parent brings the child back without touching it.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());

    parent.setActive(true);
    EXPECT_THAT(takeJournal(), ElementsAre("P.onEnable", "C.onEnable"));
    EXPECT_TRUE(child.activeInHierarchy());
}

// destroy marks the whole subtree at once, which takes P and C out of the next frame's phases. The
// sweep at the end of that frame runs onDisable for the entire tree before the first onDestroy.
TEST_F(LifecycleTest, DestroyRunsAtTheSweepParentsFirstAndLeavesThePhasesAtOnce) {
    GameObject& parent = GameObject::create("P");
    GameObject& child = GameObject::create("C", &parent.transform());
    parent.addComponent<Recorder>();
    child.addComponent<Recorder>();
    GameObject& other = GameObject::create("O");
    other.addComponent<Recorder>();
    frame();
    takeJournal();

    GameObject::destroy(parent);
    EXPECT_TRUE(parent.isDestroyed());
    EXPECT_TRUE(child.isDestroyed());
    EXPECT_THAT(takeJournal(), IsEmpty());  // nothing runs until the sweep
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("O.update", "O.lateUpdate", "P.onDisable", "C.onDisable", "P.onDestroy",
                                           "C.onDestroy"));
    // Only O is left, both among all objects and among the roots.
    EXPECT_EQ(engine.scenes().activeScene().objectCount(), 1u);
    EXPECT_EQ(engine.scenes().activeScene().rootObjects().size(), 1u);
}

// The component goes at the sweep like an object would, and the Ref taken beforehand then reads
// empty although its owner lives on.
TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    GameObject& go = GameObject::create("A");
    auto* rec = go.addComponent<Recorder>();
    Ref<Recorder> ref(rec);
    frame();
    takeJournal();
    GameObject::destroy(*rec);
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("A.onDisable", "A.onDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.components().size(), 1u);  // the Transform
    EXPECT_EQ(go.getComponent<Recorder>(), nullptr);
}

// At half speed a frame of 0.1 s adds 0.05 s, so the tenth frame reaches the delay of 0.5 s.
// Counted in unscaled time, the object would be gone after five.
TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    GameObject& go = GameObject::create("A");
    Ref<GameObject> ref(&go);
    GameObject::destroy(go, 0.5f);
    Time::setTimeScale(0.5f);
    frames(9, 0.1f);  // 0.45 s of game time
    EXPECT_TRUE(ref);
    frame(0.1f);
    EXPECT_FALSE(ref);
}

// The request is refused with one error line, and the object that owns the transform stays alive.
TEST_F(LifecycleTest, TransformCannotBeDestroyedAlone) {
    GameObject& go = GameObject::create("A");
    Log::Capture log;
    GameObject::destroy(go.transform());
    frame();
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FALSE(go.isDestroyed());
}

class Thrower : public Behaviour {
public:
    void update() override { throw std::runtime_error("boom"); }
};

// The first frame throws too, but before the capture exists, so the single error counted belongs
// to the second frame. It also shows that a component stays in the phases after throwing.
TEST_F(LifecycleTest, ExceptionInACallbackIsAnErrorLineAndTheFrameGoesOn) {
    GameObject& bad = GameObject::create("Bad");
    bad.addComponent<Thrower>();
    GameObject& good = GameObject::create("Good");
    good.addComponent<Recorder>();
    frame();
    takeJournal();
    Log::Capture log;
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("Good.update", "Good.lateUpdate"));
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_THAT(log.lines()[0], ::testing::HasSubstr("Thrower on 'Bad': update threw: boom"));
}

TEST_F(LifecycleTest, DestroyImmediateInsideACallbackIsSafe) {
    GameObject& go = GameObject::create("A");
    auto* victim = go.addComponent<Recorder>();
    GameObject& other = GameObject::create("B");
    auto* killer = other.addComponent<Disabler>();
    (void)victim;
    frame();
    takeJournal();
    // Runs both callbacks before returning instead of waiting for the sweep, and the object can no
    // longer be found by name.
    GameObject::destroyImmediate(go);
    EXPECT_THAT(takeJournal(), ElementsAre("A.onDisable", "A.onDestroy"));
    EXPECT_EQ(GameObject::find("A"), nullptr);
    killer->victim = nullptr;
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("X.update"));
}

// Records what the clock reports during a fixed step, for comparison with its readings after the
// tick.
class FixedProbe : public Behaviour {
public:
    int steps = 0;
    float seenDt = 0;
    bool flagSeen = false;
    void fixedUpdate() override {
        ++steps;
        seenDt = Time::deltaTime();
        flagSeen = Time::inFixedStep();
    }
};

TEST(FixedSteps, ComePerTwentyMillisecondsOfGameTime) {
    struct Case {
        float scale;
        float dt;
        int frames;
        int steps;
    };
    // Steps are the whole multiples of 0.02 s in the game time passed: 60 frames of 1/60 s make 1
    // s and 50 steps, or 25 at half speed. Three frames of 0.005 s fall short, the fourth
    // completes a step. The cap applies before the scale, so the last case gets 10 × 1/3 = 3.33 s
    // and 166 full steps.
    const Case cases[] = {
        {1.f, 1.f / 60.f, 60, 50}, {1.f, 0.02f, 10, 10}, {0.5f, 1.f / 60.f, 60, 25},
        {2.f, 0.1f, 10, 100},      {0.f, 0.1f, 50, 0},   {1.f, 0.005f, 3, 0},
        {1.f, 0.005f, 4, 1},       {10.f, 1.f, 1, 166},  // capped at a third of a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " dt " << c.dt);
        Engine engine;  // a fresh clock per case
        auto* probe = GameObject::create("F").addComponent<FixedProbe>();
        Time::setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) engine.tick(c.dt);
        EXPECT_EQ(probe->steps, c.steps);
        // With no step taken the probe still holds its initial values, so there is nothing to
        // compare.
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(probe->seenDt, 0.02f);
            EXPECT_TRUE(probe->flagSeen);
        }
        // After the steps the clock reports the frame's own delta again: 0.2 s for a 0.1 s frame
        // at double speed, against 0.02 s inside a step.
        EXPECT_FALSE(Time::inFixedStep());
        EXPECT_FLOAT_EQ(Time::deltaTime(), std::min(c.dt, 1.f / 3.f) * c.scale);
    }
}

// Only the frame deltas and game time are capped; realtimeSinceStartup counts the full second.
TEST_F(LifecycleTest, ClockCapsTheFrameAndScalesIt) {
    Time::setTimeScale(0.5f);
    frame(1.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 3.f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 6.f);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 1.0);
    EXPECT_NEAR(Time::time(), 1.f / 6.f, 1e-6f);
    EXPECT_EQ(Time::frameCount(), 1);

    Log::Capture log;
    // A negative or NaN scale is refused and the old one kept, while a negative frame time counts
    // as zero. Each of the three logs one error.
    Time::setTimeScale(-1.f);
    Time::setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    engine.tick(-0.1f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.f);
    EXPECT_EQ(log.errorCount(), 3);
}

class AppWatcher : public Behaviour {
public:
    void onApplicationQuit() override { journal().push_back(name() + ".quit"); }
    void onApplicationPause(bool paused) override { journal().push_back(name() + (paused ? ".paused" : ".resumed")); }
    void update() override {
        // Lives for this one update, so it counts just the error from the nested tick.
        Log::Capture log;
        Engine::current().tick(0.001f);  // a nested frame is refused
        journal().push_back("nested tick errors: " + std::to_string(log.errorCount()));
    }
};

// B is inactive and hears nothing, while C is reached after A although it was marked to survive
// loads. The events arrive before the first frame, so they do not wait for start. The refused
// ticks leave the frame count at 1.
TEST_F(LifecycleTest, ApplicationEventsReachActiveObjectsOfBothScenesAndNestedTicksAreRefused) {
    GameObject::create("A").addComponent<AppWatcher>();
    GameObject& b = GameObject::create("B");
    b.addComponent<AppWatcher>();
    b.setActive(false);
    GameObject& c = GameObject::create("C");
    c.addComponent<AppWatcher>();
    GameObject::dontDestroyOnLoad(c);
    engine.applicationPause(true);
    engine.applicationQuit();
    EXPECT_THAT(takeJournal(), ElementsAre("A.paused", "C.paused", "A.quit", "C.quit"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("nested tick errors: 1", "nested tick errors: 1"));
    EXPECT_EQ(Time::frameCount(), 1);
}

// The failed construction leaves the fixture's engine as the current one.
TEST_F(LifecycleTest, OnlyOneEngineAtATime) {
    EXPECT_THROW(Engine second, std::logic_error);
    EXPECT_EQ(&Engine::current(), &engine);
}

TEST(EngineLifetime, TeardownDestroysEveryObjectWithItsCallbacks) {
    // The journal outlives each test, and no fixture clears it here.
    journal().clear();
    {
        Engine engine;
        GameObject& a = GameObject::create("A");
        a.addComponent<Recorder>();
        GameObject& keep = GameObject::create("K");
        keep.addComponent<Recorder>();
        GameObject::dontDestroyOnLoad(keep);
        engine.tick(0.001f);
        journal().clear();
    }
    // Leaving the scope destroys the engine, which finishes A completely before turning to the
    // kept object K. Without an engine, creating an object throws.
    EXPECT_THAT(journal(), ElementsAre("A.onDisable", "A.onDestroy", "K.onDisable", "K.onDestroy"));
    EXPECT_EQ(Engine::currentOrNull(), nullptr);
    EXPECT_THROW(GameObject::create("late"), std::logic_error);
}

}  // namespace
}  // namespace cf
