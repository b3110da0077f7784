/*
 * Exercises calling component methods by name, at once or after a delay, against a running engine.
 * Component methods write lines into a shared journal; a test advances frames or sends a call, and
 * takeJournal then reads and empties the record so that the next check starts fresh. Names reach
 * methods through the reflect tables. Failures are expected as error lines, so tests that provoke
 * them create a Log::Capture before the first call and count what it holds.
 */
#include <stdexcept>
#include <string>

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
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::EngineTest;
using testing::journal;

enum class failiures { time, destroyed, caught };

void note(std::string s) { journal().push_back(std::move(s)); }

class gameController : public Behaviour {
public:
    void LevelPassed() { note("LevelPassed at " + std::to_string(Time::frameCount())); }
    void LevelFailed() { note("LevelFailed()"); }
    // Writes the enumerator's number, so a caller passing 1 sees LevelFailed(1).
    void LevelFailed(failiures f) { note("LevelFailed(" + std::to_string(static_cast<int>(f)) + ")"); }
    // std::to_string prints six decimals, so 2.5 becomes 2.500000 and the first three characters
    // give 2.5. This works for one digit before the point; 12.5 would give "12.".
    void speed(float v) { note("speed " + std::to_string(v).substr(0, 3)); }
    void count(int v) { note("count " + std::to_string(v)); }
    void count(float v) { note("count float " + std::to_string(v).substr(0, 3)); }
    void label(std::string s) { note("label " + s); }
    void flag(bool b) { note(b ? "flag on" : "flag off"); }
    void target(Ref<GameObject> go) { note("target " + (go ? go->name() : std::string("none"))); }
    void breaks() { throw std::runtime_error("broken on purpose"); }
    void selfDestruct() { GameObject::destroy(*this); }

    static void reflect(Reflector<gameController>& r) {
        // An overloaded name has no single address, so method<void>, method<int> and the like
        // state the parameter type and thereby pick the overload.
        r.method("LevelPassed", &gameController::LevelPassed)
            .method<void>("LevelFailed", &gameController::LevelFailed)
            .method<failiures>("LevelFailed", &gameController::LevelFailed)
            .method("speed", &gameController::speed)
            .method<int>("count", &gameController::count)
            .method<float>("count", &gameController::count)
            .method("label", &gameController::label)
            .method("flag", &gameController::flag)
            .method("target", &gameController::target)
            .method("breaks", &gameController::breaks)
            .method("selfDestruct", &gameController::selfDestruct);
    }
};

class Listener : public Behaviour {
public:
    void takar() { note("Listener.takar"); }
    static void reflect(Reflector<Listener>& r) { r.method("takar", &Listener::takar); }
};

// Has no reflect and so offers no method by name; a message has to pass over it.
class Mute : public Behaviour {};

class InvokeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::add<gameController>("gameController");
        TypeRegistry::add<Listener>("Listener");
    }
    // These initialisers run while the fixture is constructed, after the EngineTest base and
    // before SetUp.
    GameObject& go = GameObject::create("GC");
    gameController* gc = go.addComponent<gameController>();
};

TEST_F(InvokeTest, InvokeRunsTheMethodAfterTheDelayInGameTime) {
    // At half speed a 0.1 s frame adds 0.05 s of game time, so the 1 s delay is reached in frame
    // 20 and not in frame 10.
    Time::setTimeScale(0.5f);
    gc->invoke("LevelPassed", 1.0f);
    EXPECT_TRUE(gc->isInvoking());
    EXPECT_TRUE(gc->isInvoking("LevelPassed"));
    EXPECT_FALSE(gc->isInvoking("LevelFailed"));
    frames(19, 0.1f);  // 0.95 s of game time
    EXPECT_THAT(takeJournal(), IsEmpty());
    frame(0.1f);
    EXPECT_THAT(takeJournal(), ElementsAre("LevelPassed at 20"));
    EXPECT_FALSE(gc->isInvoking());
}

TEST_F(InvokeTest, InvokeRepeatingRunsUntilCancelledByName) {
    // The repeat is due at 0.1, 0.3 and 0.5, the single call at 0.25. Both fall into frame 3, at
    // 0.3 s, where the earlier due time goes first: LevelFailed() comes before LevelPassed at 3.
    gc->invokeRepeating("LevelPassed", 0.1f, 0.2f);
    gc->invoke("LevelFailed", 0.25f);
    frames(6, 0.1f);
    EXPECT_THAT(takeJournal(), ElementsAre("LevelPassed at 1", "LevelFailed()", "LevelPassed at 3", "LevelPassed at 5"));
    // The single call has already run, so removing the repeat by name leaves nothing pending.
    gc->cancelInvoke("LevelPassed");
    EXPECT_FALSE(gc->isInvoking());
    frames(5, 0.1f);
    EXPECT_THAT(takeJournal(), IsEmpty());
}

TEST_F(InvokeTest, CancelAllAndDestructionDropPendingCalls) {
    gc->invoke("LevelPassed", 0.1f);
    gc->invokeRepeating("LevelFailed", 0.1f, 0.1f);
    gc->cancelInvoke();
    EXPECT_FALSE(gc->isInvoking());
    frames(3, 0.1f);
    EXPECT_THAT(takeJournal(), IsEmpty());

    // Here destruction alone has to drop the call. pendingCount covers the whole invoker, so zero
    // shows that nothing was left behind for the dead component.
    gc->invoke("LevelPassed", 0.5f);
    GameObject::destroy(go);
    frames(10, 0.1f);
    EXPECT_THAT(takeJournal(), IsEmpty());
    EXPECT_EQ(engine.invoker().pendingCount(), 0u);
}

TEST_F(InvokeTest, CallDestroyingItsOwnComponentIsSafe) {
    // The next repeat is scheduled before the method runs, so destroying the component from inside
    // has to remove that fresh call too.
    gc->invokeRepeating("selfDestruct", 0.1f, 0.1f);
    frames(3, 0.1f);
    EXPECT_EQ(go.getComponent<gameController>(), nullptr);
    EXPECT_EQ(engine.invoker().pendingCount(), 0u);
}

TEST_F(InvokeTest, BadNamesAndRatesAreErrorLinesNotCalls) {
    Log::Capture log;
    gc->invoke("LevelPased", 0.1f);
    // Invoker::invoke takes a repeat of 0 as a single call, so the zero rate has to be refused
    // before it gets there.
    gc->invokeRepeating("LevelPassed", 0.1f, 0.f);
    EXPECT_FALSE(gc->isInvoking());
    frames(3, 0.1f);
    EXPECT_THAT(takeJournal(), IsEmpty());
    ASSERT_EQ(log.errorCount(), 2);
    EXPECT_THAT(log.lines()[0], HasSubstr("has no method 'LevelPased'"));
    EXPECT_THAT(log.lines()[1], HasSubstr("repeat rate above zero"));
}

TEST_F(InvokeTest, CallByNamePicksTheOverloadMatchingTheArgument) {
    struct Case {
        std::string method;
        Arg arg;
        std::string expected;
    };
    // An empty Arg selects the overload without parameters.
    const Case cases[] = {
        {"LevelFailed", Arg{}, "LevelFailed()"},
        {"LevelFailed", Arg{1}, "LevelFailed(1)"},     // int goes to the enum overload
        {"speed", Arg{2}, "speed 2.0"},                // int widened to float
        {"speed", Arg{2.5f}, "speed 2.5"},
        {"count", Arg{3}, "count 3"},                  // exact int beats widening
        {"count", Arg{3.5f}, "count float 3.5"},
        {"label", Arg{std::string("go")}, "label go"},
        {"flag", Arg{true}, "flag on"},
        {"target", Arg{Ref<GameObject>(&go)}, "target GC"},
        {"target", Arg{Ref<GameObject>()}, "target none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " with " + describeArg(c.arg));
        EXPECT_TRUE(gc->callMethod(c.method, c.arg));
        // Matching exactly one line also proves that no second overload ran.
        EXPECT_THAT(takeJournal(), ElementsAre(c.expected));
    }
}

TEST_F(InvokeTest, MismatchUnknownAndThrowingCallsAreErrorLines) {
    Log::Capture log;
    // An int is not turned into a bool, nor a string into a float, although int widens to float in
    // the table above.
    EXPECT_FALSE(gc->callMethod("flag", Arg{3}));
    EXPECT_FALSE(gc->callMethod("speed", Arg{std::string("fast")}));
    EXPECT_FALSE(gc->callMethod("noSuchMethod"));
    // True means the method was found and entered; its exception becomes an error line and does
    // not reach the caller.
    EXPECT_TRUE(gc->callMethod("breaks"));
    EXPECT_THAT(takeJournal(), IsEmpty());
    // ASSERT ends the test if the count is off, because the indexing below needs four lines.
    ASSERT_EQ(log.errorCount(), 4);
    EXPECT_THAT(log.lines()[0], HasSubstr("gameController.flag on 'GC' does not take int 3"));
    EXPECT_THAT(log.lines()[1], HasSubstr("does not take string \"fast\""));
    EXPECT_THAT(log.lines()[2], HasSubstr("gameController on 'GC' has no method 'noSuchMethod'"));
    EXPECT_THAT(log.lines()[3], HasSubstr("threw: broken on purpose"));
    EXPECT_FALSE(gc->tryCallMethod("noSuchMethod", Arg{}));
    EXPECT_EQ(log.errorCount(), 4);  // tryCallMethod is silent about unknown names
}

TEST_F(InvokeTest, SendMessageReachesEveryComponentThatHasTheMethod) {
    GameObject& target = GameObject::create("T");
    // Two components of one type each get the call, and the Mute between them neither stops
    // delivery nor logs an error.
    target.addComponent<Listener>();
    target.addComponent<Mute>();
    target.addComponent<Listener>();
    Log::Capture log;
    target.sendMessage("takar");
    EXPECT_THAT(takeJournal(), ElementsAre("Listener.takar", "Listener.takar"));
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(InvokeTest, SendMessageWithoutReceiver) {
    GameObject& target = GameObject::create("T");
    target.addComponent<Mute>();
    Log::Capture log;
    // The last argument says whether a missing receiver is an error: false stays quiet, the
    // default used below logs one line.
    target.sendMessage("takar", Arg{}, false);
    EXPECT_EQ(log.errorCount(), 0);
    target.sendMessage("takar");
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_THAT(log.lines()[0], HasSubstr("SendMessage takar has no receiver!"));
}

TEST_F(InvokeTest, InactiveObjectReceivesNoMessage) {
    GameObject& target = GameObject::create("T");
    target.addComponent<Listener>();
    target.setActive(false);
    Log::Capture log;
    target.sendMessage("takar", Arg{}, false);
    EXPECT_THAT(takeJournal(), IsEmpty());
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(InvokeTest, MessageArgumentPicksTheOverloadOnEachReceiver) {
    // The value 2 goes to the enum overload; the second call carries no argument and lands on the
    // one without parameters.
    go.sendMessage("LevelFailed", Arg{2});
    go.sendMessage("LevelFailed");
    EXPECT_THAT(takeJournal(), ElementsAre("LevelFailed(2)", "LevelFailed()"));
}

}  // namespace
}  // namespace cf
