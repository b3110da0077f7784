/*
 * Drives routines through the engine's frame loop and checks what they did from a shared journal.
 * Routine bodies and `Sentinel` destructors append lines, and each `takeJournal()` is expected to
 * give just the lines added since the previous one, so both the order of resumes and the moment a
 * frame is freed can be compared. Most coroutines stand right before the first test that uses
 * them. Tests start them on a component, advance time with `frame()` or `frames()`, and use the
 * handles and the scheduler's running count to check for leftovers.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/CoreTesting.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"
#include "engine/platform/Log.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::EngineTest;
using testing::journal;

class Host : public Behaviour {};

void note(std::string s) { journal().push_back(std::move(s)); }

// Notes its own destruction, to show a stopped routine's frame (and its locals) went away.
struct Sentinel {
    std::string label;
    // A copy would add a line of its own, so the routines construct it in place.
    ~Sentinel() { note(label + " freed"); }
};

class RoutineTest : public EngineTest {
protected:
    GameObject& go = GameObject::create("H");
    Host* host = go.addComponent<Host>();
};

// Ends in the n-th frame after its start: `steps(2)` notes step 0 inside the start, step 1 in the
// first frame and the end in the second.
Routine steps(int n) {
    for (int i = 0; i < n; ++i) {
        note("step " + std::to_string(i));
        co_await nextFrame();
    }
    note("steps done");
}

TEST_F(RoutineTest, StartRunsAtOnceUpToTheFirstWaitThenOncePerFrame) {
    RoutineHandle h = host->startCoroutine(steps(2));
    EXPECT_THAT(takeJournal(), ElementsAre("step 0"));
    EXPECT_TRUE(h.running());
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("step 1"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("steps done"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

// The label is taken by value because parameters live in the coroutine frame; a reference to the
// caller's temporary would dangle after the first wait.
Routine sleeper(float seconds, std::string label) {
    co_await waitSeconds(seconds);
    note(label + " woke at frame " + std::to_string(Time::frameCount()));
}

// Each frame adds 0.1 * 0.5 = 0.05 s of game time, so four frames fall short of 0.25 s and the
// fifth reaches it.
TEST_F(RoutineTest, WaitSecondsCountsGameTime) {
    Time::setTimeScale(0.5f);
    host->startCoroutine(sleeper(0.25f, "game"));
    frames(4, 0.1f);  // 0.2 s of game time
    EXPECT_THAT(takeJournal(), IsEmpty());
    frame(0.1f);
    EXPECT_THAT(takeJournal(), ElementsAre("game woke at frame 5"));
}

Routine realSleeper(float seconds) {
    co_await waitRealtime(seconds);
    note("real woke at frame " + std::to_string(Time::frameCount()));
}

// This depends on the timer slack: 0.3f is about 0.300000012, while three steps of 0.1f add up to
// about 0.300000004. Without the microsecond of tolerance the routine would wake in frame 4.
TEST_F(RoutineTest, WaitRealtimeIgnoresTheTimeScale) {
    Time::setTimeScale(0.f);
    host->startCoroutine(realSleeper(0.3f));
    frames(2, 0.1f);
    EXPECT_THAT(takeJournal(), IsEmpty());
    frame(0.1f);
    EXPECT_THAT(takeJournal(), ElementsAre("real woke at frame 3"));
}

// A zero wait is already due when parked, but `start` does not look at the timers. The first
// `resumeDue`, in frame 1, wakes it.
TEST_F(RoutineTest, WaitsBegunInAFrameNeverEndInThatFrame) {
    host->startCoroutine(sleeper(0.f, "zero"));
    EXPECT_THAT(takeJournal(), IsEmpty());
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("zero woke at frame 1"));
}

// At the pause scale a frame adds about 1e-5 s of game time; after a long session a float
// clock (step 6e-5 near 1,000 s) would drop every one of those and the wait would never end.
TEST_F(RoutineTest, GameTimeWaitAtTinyTimeScaleKeepsWaitingAndEnds) {
    frames(3000, 1.f / 3.f);  // a thousand seconds of play first
    ASSERT_NEAR(Time::timeAsDouble(), 1000.0, 1e-3);
    Time::setTimeScale(0.0001f);
    host->startCoroutine(sleeper(0.01f, "paused"));
    const int startFrame = Time::frameCount();
    frames(990, 0.1f);  // 0.0099 s of game time
    EXPECT_THAT(takeJournal(), IsEmpty());
    frames(20, 0.1f);
    const auto woke = takeJournal();
    ASSERT_EQ(woke.size(), 1u);
    const int at = std::stoi(woke[0].substr(woke[0].rfind(' ') + 1));
    // 0.01 s at 0.1 * 0.0001 = 1e-5 s per frame takes 1000 frames. The timer slack is a tenth of
    // one such frame, so a tolerance of 2 covers it together with rounding.
    EXPECT_NEAR(at - startFrame, 1000, 2);
}

// The frame keeps a reference, so the flag must outlive the waits. The lambdas capture only that
// reference and may therefore be written inside the `co_await`.
Routine conditionWaiter(const bool& flag) {
    co_await waitUntil([&flag] { return flag; });
    note("until");
    co_await waitWhile([&flag] { return flag; });
    note("while");
}

TEST_F(RoutineTest, WaitUntilAndWaitWhilePollOncePerFrame) {
    bool flag = false;
    host->startCoroutine(conditionWaiter(flag));
    frames(3);
    EXPECT_THAT(takeJournal(), IsEmpty());
    flag = true;
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("until"));
    // The second wait began during the previous frame's resume and is first polled here. The flag
    // is still true, so `waitWhile` goes on waiting.
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());
    flag = false;
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("while"));
}

Routine fixedCounter(int& count) {
    for (;;) {
        co_await waitFixedStep();
        // These hold only when the resume happens while a fixed step is under way.
        EXPECT_TRUE(Time::inFixedStep());
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        ++count;
    }
}

// Sixty frames of 1/60 s make one second, which holds 50 steps of 0.02 s.
TEST_F(RoutineTest, WaitFixedStepResumesOncePerFixedStep) {
    int count = 0;
    host->startCoroutine(fixedCounter(count));
    frames(60, 1.f / 60.f);
    EXPECT_EQ(count, 50);
}

Routine child(std::string label) {
    Sentinel s{label};
    note(label + " begins");
    co_await nextFrame();
    note(label + " ends");
}

Routine parent() {
    note("parent begins");
    co_await child("child");
    note("parent resumes");
    co_await nextFrame();
    note("parent ends");
}

// Parent and child share one slot: while the child waits, its handle is the one parked there. The
// child's locals are destroyed as its body ends, before control passes back, which is why "child
// freed" precedes "parent resumes".
TEST_F(RoutineTest, AwaitedChildRunsToItsEndBeforeTheParentResumes) {
    host->startCoroutine(parent());
    EXPECT_THAT(takeJournal(), ElementsAre("parent begins", "child begins"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("child ends", "child freed", "parent resumes"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("parent ends"));
}

Routine thrower() {
    co_await nextFrame();
    throw std::runtime_error("child broke");
}

Routine catcher() {
    try {
        co_await thrower();
    } catch (const std::exception& e) {
        note(std::string("caught ") + e.what());
    }
    // Nothing catches this one, so it ends the catcher and is left in the root's promise for the
    // scheduler to log.
    co_await thrower();
    note("never");
}

// The first frame throws into the try block and goes straight on to park the second thrower; the
// second frame ends the routine. One error line in total shows that a caught exception is not
// logged.
TEST_F(RoutineTest, ExceptionTravelsToTheParentAndThenBecomesAnErrorLine) {
    host->startCoroutine(catcher());
    Log::Capture log;
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("caught child broke"));
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_THAT(log.lines()[0], HasSubstr("Host on 'H' failed: child broke"));
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

Routine waitsForHandle(RoutineHandle h) {
    co_await h;
    note("other finished");
}

// The waiter polls `running()` and has no link to the other routine, so a stop would end its wait
// just as completion does.
TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
    RoutineHandle h = host->startCoroutine(steps(2));
    host->startCoroutine(waitsForHandle(h));
    takeJournal();
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("step 1"));
    frame();  // conditions are polled after the other waits of the frame
    EXPECT_THAT(takeJournal(), ElementsAre("steps done", "other finished"));
}

// Has no end of its own, so a "freed" line can only come from a stop or from teardown.
Routine endless(std::string label) {
    Sentinel s{label};
    for (;;) {
        co_await nextFrame();
        note(label + " tick");
    }
}

TEST_F(RoutineTest, StopCoroutineAndStopAllFreeTheFramesAtOnce) {
    RoutineHandle a = host->startCoroutine(endless("a"));
    RoutineHandle b = host->startCoroutine(endless("b"));
    host->startCoroutine(endless("c"));
    host->stopCoroutine(a);
    EXPECT_THAT(takeJournal(), ElementsAre("a freed"));
    EXPECT_FALSE(a.running());
    EXPECT_TRUE(b.running());
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("b tick", "c tick"));
    host->stopAllCoroutines();
    // The order follows from the swap removal: taking a out of [a, b, c] leaves [c, b], and
    // `stopAllOf` works from the back. The ticks above follow the order of parking instead.
    EXPECT_THAT(takeJournal(), ElementsAre("b freed", "c freed"));
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());
}

// "m7", "t12": built by appending (g++ 12 at -O3 warns wrongly about a literal + std::string).
std::string label(char side, int i) {
    std::string s(1, side);
    s += std::to_string(i);
    return s;
}

// Two hosts share the scheduler; stopping by handle in no particular order, reusing the freed
// slots and stopping all of one host must leave exactly the other host's survivors running.
TEST_F(RoutineTest, MixedStopsOnTwoHostsLeaveExactlyTheSurvivors) {
    Host* other = go.addComponent<Host>();
    std::vector<RoutineHandle> mine, theirs;
    for (int i = 0; i < 40; ++i) {
        mine.push_back(host->startCoroutine(endless(label('m', i))));
        theirs.push_back(other->startCoroutine(endless(label('t', i))));
    }
    // Stops 39, 36, down to 0, which is 14 of the 40 and leaves 26. With the late routine, 27 must
    // be running at the end.
    for (int i = 39; i >= 0; i -= 3) other->stopCoroutine(theirs[static_cast<size_t>(i)]);
    for (int i = 0; i < 40; i += 2) host->stopCoroutine(mine[static_cast<size_t>(i)]);
    for (int i = 0; i < 40; ++i) host->stopCoroutine(theirs[static_cast<size_t>(i)]);  // not its own: no effect
    // New routines take the freed slots; the old handles to those slots stop nothing.
    RoutineHandle late = other->startCoroutine(endless("late"));
    other->stopCoroutine(theirs[39]);
    host->stopCoroutine(mine[0]);
    takeJournal();
    host->stopAllCoroutines();
    frame();
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i)
        if ((39 - i) % 3 != 0) expected.push_back(label('t', i).append(" tick"));
    expected.push_back("late tick");
    std::vector<std::string> got;
    // The journal also holds the "freed" lines from stopping the first host, so only ticks are
    // kept. They are compared without regard to order.
    for (const std::string& line : takeJournal())
        if (line.ends_with(" tick")) got.push_back(line);
    EXPECT_THAT(got, ::testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(engine.routines().runningCount(), expected.size());
    EXPECT_TRUE(late.running());
    for (const RoutineHandle& h : mine) EXPECT_FALSE(h.running());
    other->stopAllCoroutines();
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

// The child sits in the awaiter inside the parent's frame, so destroying that one frame destroys
// both.
TEST_F(RoutineTest, StoppingASuspendedParentFreesItsChildToo) {
    RoutineHandle h = host->startCoroutine(parent());
    takeJournal();
    host->stopCoroutine(h);
    EXPECT_THAT(takeJournal(), ElementsAre("child freed"));
    frames(2);
    EXPECT_THAT(takeJournal(), IsEmpty());
}

// Both components sit on the same object: routines belong to the component, not to the GameObject.
TEST_F(RoutineTest, AnotherComponentsHandleIsLeftAlone) {
    Host* other = go.addComponent<Host>();
    RoutineHandle h = host->startCoroutine(endless("mine"));
    other->stopCoroutine(h);
    EXPECT_TRUE(h.running());
}

// The handle comes by reference because it is assigned only after `startCoroutine` returns, when
// the first part of the body has already run. A copy would still be the empty handle.
Routine stopsItself(Component& c, RoutineHandle& self) {
    Sentinel s{"self"};
    co_await nextFrame();
    c.stopCoroutine(self);
    note("runs on to its next wait");
    co_await nextFrame();
    note("never");
}

// The stop finds the routine on the stack and only flags it. The next wait is then refused a place
// in the queue, and the frame is freed as soon as the resume returns.
TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    RoutineHandle self;
    self = host->startCoroutine(stopsItself(*host, self));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("runs on to its next wait", "self freed"));
    EXPECT_FALSE(self.running());
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());
}

// Reactivating the object does not bring the routine back; it would have to be started again.
TEST_F(RoutineTest, DisablingTheHostKeepsRoutinesDeactivatingStopsThem) {
    host->startCoroutine(endless("r"));
    host->setEnabled(false);
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("r tick"));
    host->setEnabled(true);
    go.setActive(false);
    EXPECT_THAT(takeJournal(), ElementsAre("r freed"));
    go.setActive(true);
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());
}

TEST_F(RoutineTest, DeactivatingAParentStopsRoutinesBelow) {
    GameObject& parentObj = GameObject::create("P");
    go.transform().setParent(&parentObj.transform());
    host->startCoroutine(endless("r"));
    parentObj.setActive(false);
    EXPECT_THAT(takeJournal(), ElementsAre("r freed"));
}

TEST_F(RoutineTest, DestroyingTheHostStopsItsRoutines) {
    host->startCoroutine(endless("r"));
    GameObject::destroy(go);
    // Checked before the next frame: the routine ends within the `destroy` call itself.
    EXPECT_THAT(takeJournal(), ElementsAre("r freed"));
    frame();
    EXPECT_THAT(takeJournal(), IsEmpty());
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

Routine destroysOwnHost(GameObject& g) {
    Sentinel s{"own"};
    co_await nextFrame();
    GameObject::destroyImmediate(g);
    // The locals live in the coroutine frame, not in the host, so this part can still run. It must
    // not touch `g` any more.
    note("still running after the host went");
    co_await nextFrame();
    note("never");
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnHostFinishesItsStepSafely) {
    host->startCoroutine(destroysOwnHost(go));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("still running after the host went", "own freed"));
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

// The coroutine object is created but its body does not begin, so no `Sentinel` exists and nothing
// is ever noted.
TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnErrorLine) {
    go.setActive(false);
    Log::Capture log;
    RoutineHandle h = host->startCoroutine(endless("never started"));
    EXPECT_FALSE(h.valid());
    EXPECT_FALSE(h.running());
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

// With no slot current, parking logs the error and queues nothing, and the coroutine just stays
// suspended at its wait.
TEST_F(RoutineTest, AwaitingOutsideAStartedRoutineIsAnErrorLine) {
    Routine r = steps(1);
    Log::Capture log;
    r.handle().resume();  // driven by hand, not by the scheduler
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_THAT(log.lines()[0], HasSubstr("nextFrame awaited outside a routine"));
}

TEST_F(RoutineTest, ManySleepersWakeInDueOrder) {
    // Started longest first, 0.10 s down to 0.01 s, so that waking in start order would fail.
    // Eleven frames of 0.01 s leave one to spare.
    for (int i = 9; i >= 0; --i) host->startCoroutine(sleeper(0.01f * static_cast<float>(i + 1), std::to_string(i)));
    frames(11, 0.01f);
    const auto woke = takeJournal();
    ASSERT_EQ(woke.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(woke[static_cast<size_t>(i)].substr(0, 1), std::to_string(i));
}

// An awaitable held elsewhere and awaited as an lvalue, the way scene loads and web requests
// are: `co_await *gate` in a member routine. g++ 12 keeps an lvalue awaiter's address in a
// stack slot that does not survive the suspension, so the awaitable hands out a small
// awaiter by value instead of being one itself.
struct Gate {
    bool open = false;
    struct Awaiter {
        Gate& gate;
        bool await_ready() const noexcept { return gate.open; }
        void await_suspend(std::coroutine_handle<> h) {
            // Captures the gate's address and not the awaiter's, so the gate itself must outlive
            // the wait.
            detail::suspendUntil(h, [g = &gate] { return g->open; });
        }
        void await_resume() const noexcept {}
    };
    // The lvalue qualifier keeps a temporary gate, which the stored pointer could outlive, from
    // being awaited.
    Awaiter operator co_await() & noexcept { return Awaiter{*this}; }
};

class GateWatcher : public Behaviour {
public:
    Gate* gate = nullptr;
    bool passed = false;
    // A member coroutine keeps only the `this` pointer. Starting it on the same component ties its
    // life to that object.
    Routine watch() {
        co_await *gate;
        passed = true;
    }
};

TEST_F(RoutineTest, LvalueAwaitableInAMemberRoutine) {
    Gate gate;
    auto* w = go.addComponent<GateWatcher>();
    w->gate = &gate;
    w->startCoroutine(w->watch());
    frames(2);
    EXPECT_FALSE(w->passed);
    gate.open = true;
    frame();
    EXPECT_TRUE(w->passed);
}

}  // namespace
}  // namespace cf
