/*
 * Exercises EventList both directly and through the scene loader. Probe components record the
 * method calls that reach them in `heard`, while listeners push into local vectors, so what ran
 * and in which order can be compared after `invoke`. The first three tests build a list in code
 * and check ordering, error isolation and changes made during a call. The last one loads scene
 * text, fires the loaded list, writes it back to JSON, then feeds in malformed entries and checks
 * the field path and reason of each SceneError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/EventList.h"
#include "engine/core/SceneTesting.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::sceneProbe;

class EventLists : public testing::EngineTest {
protected:
    // The base fixture is set up first, then the probe types are registered, so that scene text
    // can name "sceneProbe".
    void SetUp() override {
        EngineTest::SetUp();
        testing::registerProbes();
    }
};

TEST_F(EventLists, PersistentCallsWithConstantArgumentsRunBeforeCodeListenersInOrder) {
    GameObject& ui = GameObject::create("UI");
    auto* target = ui.addComponent<sceneProbe>();
    GameObject& marker = GameObject::create("Marker");

    EventList list;
    list.addPersistentCall(*target, "pauseButton");
    list.addPersistentCall(*target, "setLevel", Arg(4));
    list.addPersistentCall(*target, "greet", Arg(std::string("driver")));
    list.addPersistentCall(*target, "point", Arg(Ref<GameObject>(&marker)));
    std::vector<std::string> order;
    // Recording the size of `heard` at call time proves the order across the two kinds of call: 4
    // means the four persistent calls had already run.
    list.addListener([&] { order.push_back("first listener, heard " + std::to_string(target->heard.size())); });
    list.addListener([&] { order.push_back("second listener"); });

    list.invoke();
    EXPECT_THAT(target->heard, ElementsAre("pauseButton", "setLevel 4", "greet driver", "point Marker"));
    EXPECT_THAT(order, ElementsAre("first listener, heard 4", "second listener"));
}

TEST_F(EventLists, GoneTargetsAreSkippedAndUnknownMethodsOrThrowingListenersDoNotStopTheRest) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    auto* pa = a.addComponent<sceneProbe>();
    auto* pb = b.addComponent<sceneProbe>();
    EventList list;
    list.addPersistentCall(*pa, "pauseButton");
    list.addPersistentCall(*pb, "noSuchMethod");
    list.addPersistentCall(*pb, "pauseButton");
    int reached = 0;
    // The throwing listener is added before the counting one, so `reached` becomes 1 only if
    // `invoke` carries on past the exception.
    list.addListener([] { throw std::runtime_error("boom"); });
    list.addListener([&] { ++reached; });

    GameObject::destroy(a);
    frame();  // the sweep takes A
    // Capture starts after the sweep, so the count below covers just what `invoke` logs: one line
    // for the unknown method and one for the exception. The call on the destroyed A adds no line.
    testing::LogCapture log;
    list.invoke();
    EXPECT_THAT(pb->heard, ElementsAre("pauseButton"));
    EXPECT_EQ(reached, 1);
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_THAT(log.errors[0], HasSubstr("noSuchMethod"));
    EXPECT_THAT(log.errors[1], HasSubstr("boom"));
}

TEST_F(EventLists, ChangesMadeDuringInvokeTakeEffectNextTime) {
    EventList list;
    std::vector<std::string> calls;
    EventList::ListenerId self = 0;
    // The lambda holds `self` by reference because the id exists only once `addListener` has
    // returned; by the time `invoke` runs it, `self` has been assigned.
    self = list.addListener([&] {
        calls.push_back("once");
        list.removeListener(self);
        list.addListener([&] { calls.push_back("added"); });
    });
    list.addListener([&] { calls.push_back("stays"); });
    list.invoke();
    EXPECT_THAT(calls, ElementsAre("once", "stays"));
    calls.clear();
    list.invoke();
    // The first listener is gone and the one it added sits at the end, behind the listener that
    // was there from the start.
    EXPECT_THAT(calls, ElementsAre("stays", "added"));
    list.removeAllListeners();
    EXPECT_TRUE(list.empty());
}

TEST_F(EventLists, SceneFilesGiveTargetsMethodsAndArguments) {
    // The button comes before the "ui" object it targets, so this also checks that a reference may
    // point forward in the file. Three of the calls leave out "component" and rely on the method
    // lookup.
    engine.scenes().loadSceneTextNow(R"({"objects": [
        {"id": "btn", "name": "Button", "components": [{"type": "sceneProbe", "onHit": [
            {"target": "ui", "component": "sceneProbe", "method": "setLevel", "arg": 2},
            {"target": "ui", "method": "greet", "arg": "hi"},
            {"target": "ui", "method": "point", "arg": {"ref": "btn"}},
            {"target": "ui", "method": "pauseButton"}]}]},
        {"id": "ui", "name": "UI", "components": [{"type": "sceneProbe"}]}]})");
    GameObject* button = GameObject::find("Button");
    button->getComponent<sceneProbe>()->onHit.invoke();
    EXPECT_THAT(GameObject::find("UI")->getComponent<sceneProbe>()->heard,
                ElementsAre("setLevel 2", "greet hi", "point Button", "pauseButton"));

    json::Value written;
    writeFieldValue(button->getComponent<sceneProbe>()->onHit, written);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written.array()[0].getString("method"), "setLevel");
    EXPECT_EQ(written.array()[0].getInt("arg"), 2);

    struct Bad {
        const char* entry;
        const char* reason;
    };
    const Bad bad[] = {
        {R"({"target": "ui"})", "needs a \"method\""},
        {R"({"method": "pauseButton"})", "needs a \"target\""},
        {R"({"target": "ui", "method": "fly"})", "has a method 'fly'"},
        {R"({"target": "ui", "method": "pauseButton", "arg": [1]})", "expected an argument"},
        {R"({"target": "ui", "method": "pauseButton", "when": 1})", "unknown key 'when'"},
    };
    // The surrounding scene is valid and "ui" exists, so the entry under test is the one reason
    // for a load to fail.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.entry);
        const std::string text = std::string(R"({"objects": [{"id": "ui", "name": "UI", "components": [
            {"type": "sceneProbe", "onHit": [)") + b.entry + "]}]}]}";
        try {
            engine.scenes().loadSceneTextNow(text, "ui.json");
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            // The path is matched as a substring, since an error found deeper in the entry may add
            // further steps after the index.
            EXPECT_THAT(e.field, HasSubstr("sceneProbe.onHit[0]"));
            EXPECT_THAT(e.reason, HasSubstr(b.reason));
        }
    }
}

}  // namespace
}  // namespace cf
