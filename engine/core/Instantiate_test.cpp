/*
 * Checks what GameObject::instantiate copies, which references it turns toward the copy and when
 * the copy wakes. The scene text holds Outside and an inactive Car with children Wheel and Smoke;
 * the probes on Car and Wheel refer to each other, and Car's also to Outside. Probes write awake
 * and start entries to a journal, which is emptied before the step under test so that only that
 * step's entries are compared.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SceneTesting.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using testing::sceneProbe;

class Instantiate : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must precede the load, because the scene text names the probe type as a string.
        testing::registerProbes();
        engine.scenes().loadSceneTextNow(R"({"objects": [
            {"id": "outside", "name": "Outside", "components": [{"type": "sceneProbe"}]},
            {"id": "car", "name": "Car", "active": false, "tag": "Vehicle", "layer": 8, "position": [1, 2, 3],
             "components": [{"type": "sceneProbe", "speed": 7, "other": {"ref": "outside"},
                             "peer": {"ref": "wheel", "component": "sceneProbe"},
                             "onHit": [{"target": "wheel", "method": "pauseButton"},
                                       {"target": "outside", "method": "pauseButton"}]}],
             "children": [{"id": "wheel", "name": "Wheel", "components": [{"type": "sceneProbe", "label": "front",
                                                                           "other": {"ref": "car"}}]},
                          {"name": "Smoke", "active": false}]}]})");
        // Car is inactive, so find would give nullptr; at(0) throws if the load did not produce
        // it.
        templateCar = GameObject::findAllByName("Car", true).at(0);
        outside = GameObject::find("Outside");
        // Lets Outside's probe start, then drops its entries so they don't mix with those of the
        // copies.
        frame();
        takeJournal();
    }
    GameObject* templateCar = nullptr;
    GameObject* outside = nullptr;
};

TEST_F(Instantiate, CopiesTheTreeAndRepointsReferencesInsideItButNotOutside) {
    // Added in code, unlike the two calls from the scene text, so the copy should end up with no
    // such listener.
    templateCar->getComponent<sceneProbe>()->onHit.addListener([] {});
    GameObject& copy = GameObject::instantiate(*templateCar, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_NE(&copy, templateCar);
    EXPECT_EQ(copy.name(), "Car");
    EXPECT_EQ(copy.tag(), "Vehicle");
    EXPECT_EQ(copy.layer(), 8);
    EXPECT_EQ(copy.transform().position(), glm::vec3(10, 0, 0));
    ASSERT_EQ(copy.transform().childCount(), 2);
    GameObject& wheel = copy.transform().getChild(0)->gameObject();
    EXPECT_FALSE(copy.transform().getChild(1)->gameObject().activeSelf());

    auto* probe = copy.getComponent<sceneProbe>();
    auto* wheelProbe = wheel.getComponent<sceneProbe>();
    EXPECT_EQ(probe->speed, 7.f);
    EXPECT_EQ(probe->other.get(), outside);          // outside the copied tree: kept
    EXPECT_EQ(probe->peer.get(), wheelProbe);        // inside: the copy's wheel
    EXPECT_EQ(wheelProbe->other.get(), &copy);       // child pointing at the root: the copy's root
    EXPECT_EQ(wheelProbe->label, "front");
    // The original's peer must still be the original's wheel, whose parent is the template.
    EXPECT_EQ(templateCar->getComponent<sceneProbe>()->peer->gameObject().parentObject(), templateCar);

    ASSERT_EQ(probe->onHit.persistentCalls().size(), 2u);
    // The first call targets Wheel, inside the tree, and moves to the copy's probe; the second
    // targets Outside and is kept.
    EXPECT_EQ(probe->onHit.persistentCalls()[0].target.get(), wheelProbe);
    EXPECT_EQ(probe->onHit.persistentCalls()[1].target.get(), outside->getComponent<sceneProbe>());
    EXPECT_EQ(probe->onHit.listenerCount(), 0u);  // code listeners stay with the original
}

TEST_F(Instantiate, TheCopyWakesAtOnceWithItsFieldsInPlaceWhenItsTemplateIsActive) {
    templateCar->setActive(true);
    frame();
    takeJournal();
    GameObject& copy = GameObject::instantiate(*templateCar, &outside->transform());
    EXPECT_EQ(copy.parentObject(), outside);
    // Without a given position the template's local one is kept, now relative to Outside.
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(copy.activeInHierarchy());
    // Entries show other and peer as awake saw them, which proves the fields were filled in before
    // waking. Wheel has no peer, hence the dash.
    EXPECT_THAT(takeJournal(), ElementsAre("Car.awake other=Outside peer=Wheel", "Wheel.awake other=Car peer=-"));
    frame();
    EXPECT_THAT(takeJournal(), ElementsAre("Car.start", "Wheel.start"));
}

TEST_F(Instantiate, ACopyOfAnInactiveTemplateStaysAsleepUntilActivated) {
    GameObject& copy = GameObject::instantiate(*templateCar);
    // The inactive flag is copied too, so nothing wakes until setActive, which then gives the same
    // entries as a copy of an active template.
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(takeJournal().empty());
    copy.setActive(true);
    EXPECT_THAT(takeJournal(), ElementsAre("Car.awake other=Outside peer=Wheel", "Wheel.awake other=Car peer=-"));
}

}  // namespace
}  // namespace cf
