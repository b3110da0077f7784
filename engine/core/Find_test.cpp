/*
 * Exercises GameObject's lookups by name, path, tag and component type, then the end-of-frame
 * sweep, the move into the persistent set and the layer range. SetUp builds the same small scene
 * before each test, so the expected results follow from creation order and from which objects are
 * active. The active scene is searched before the persistent one, which puts manager after the
 * other objects in a result. Where a call should be refused, Log::Capture counts the error lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/CoreTesting.h"
#include "engine/platform/Log.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using testing::EngineTest;

// Empty types that give the type lookups something to match: Siren sits on the inactive hidden and
// the persistent manager, Pump on truck1.
class Siren : public Behaviour {};
class Pump : public Behaviour {};

class FindTest : public EngineTest {
protected:
    // Canvas/Panel/Button, Canvas/Hidden (inactive), a tagged pair, and a persistent manager.
    void SetUp() override {
        EngineTest::SetUp();
        canvas = &GameObject::create("Canvas");
        panel = &GameObject::create("Panel", &canvas->transform());
        button = &GameObject::create("Button", &panel->transform());
        hidden = &GameObject::create("Hidden", &canvas->transform());
        hidden->addComponent<Siren>();
        hidden->setActive(false);
        truck1 = &GameObject::create("Truck");
        truck1->setTag("Player");
        truck1->addComponent<Pump>();
        // Same name and tag as truck1, so a lookup returning one object has to choose by creation
        // order.
        truck2 = &GameObject::create("Truck");
        truck2->setTag("Player");
        manager = &GameObject::create("Manager");
        manager->addComponent<Siren>();
        GameObject::dontDestroyOnLoad(*manager);
    }
    GameObject *canvas, *panel, *button, *hidden, *truck1, *truck2, *manager;
};

TEST_F(FindTest, ByNameAndByPathActiveOnly) {
    EXPECT_EQ(GameObject::find("Button"), button);
    EXPECT_EQ(GameObject::find("Canvas/Panel/Button"), button);
    // The empty part before a leading slash is dropped, so this equals Canvas/Panel.
    EXPECT_EQ(GameObject::find("/Canvas/Panel"), panel);
    EXPECT_EQ(GameObject::find("Panel/Button"), nullptr);  // paths start at a root
    // Each part must be a direct child of the one before, and Button is a grandchild of Canvas.
    EXPECT_EQ(GameObject::find("Canvas/Button"), nullptr);
    EXPECT_EQ(GameObject::find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::find("Canvas/Hidden"), nullptr);
    EXPECT_EQ(GameObject::find("Truck"), truck1);  // first in creation order
    EXPECT_EQ(GameObject::find("Manager"), manager);
    EXPECT_EQ(GameObject::find(""), nullptr);
    EXPECT_THAT(GameObject::findAllByName("Hidden", true), ElementsAre(hidden));
    EXPECT_THAT(GameObject::findAllByName("Truck", false), ElementsAre(truck1, truck2));
}

TEST_F(FindTest, ByTag) {
    EXPECT_EQ(GameObject::findWithTag("Player"), truck1);
    EXPECT_THAT(GameObject::findObjectsWithTag("Player"), ElementsAre(truck1, truck2));
    truck1->setActive(false);
    EXPECT_EQ(GameObject::findWithTag("Player"), truck2);
    EXPECT_EQ(GameObject::findWithTag("Enemy"), nullptr);
}

TEST_F(FindTest, ByTypeAcrossTheActiveSceneAndThePersistentSet) {
    EXPECT_EQ(GameObject::findObjectOfType<Siren>(), manager->getComponent<Siren>());
    // Once inactive objects count, hidden comes before manager because the active scene is visited
    // first.
    EXPECT_EQ(GameObject::findObjectOfType<Siren>(true), hidden->getComponent<Siren>());
    EXPECT_EQ(GameObject::findObjectsOfType<Siren>(true).size(), 2u);
    EXPECT_EQ(GameObject::findObjectOfType<Pump>(), truck1->getComponent<Pump>());
    EXPECT_EQ(canvas->getComponentInChildren<Siren>(), nullptr);
    EXPECT_EQ(canvas->getComponentInChildren<Siren>(true), hidden->getComponent<Siren>());
    EXPECT_EQ(button->getComponentInParent<Transform>(), &button->transform());
}

TEST_F(FindTest, DestroyedObjectsAreGoneAfterTheSweep) {
    GameObject::destroy(*truck1);
    EXPECT_EQ(GameObject::find("Truck"), truck1);  // until the end of the frame
    frame();
    EXPECT_EQ(GameObject::find("Truck"), truck2);
    EXPECT_EQ(GameObject::findObjectOfType<Pump>(), nullptr);
}

TEST_F(FindTest, PersistentSetHoldsWholeTreesAndOnlyRoots) {
    EXPECT_EQ(&manager->scene(), &engine.scenes().persistentScene());
    Log::Capture log;
    GameObject::dontDestroyOnLoad(*panel);
    // Panel still has Canvas as its parent, so the move is refused with one error line and Panel
    // stays where it was.
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(&panel->scene(), &engine.scenes().activeScene());

    GameObject::dontDestroyOnLoad(*canvas);
    for (GameObject* go : {canvas, panel, button, hidden}) EXPECT_EQ(&go->scene(), &engine.scenes().persistentScene());
    // The two roots are manager and canvas; panel, button and hidden moved along as descendants.
    EXPECT_EQ(engine.scenes().persistentScene().rootObjects().size(), 2u);
    EXPECT_EQ(GameObject::find("Canvas/Panel/Button"), button);

    // Parenting into another scene's object brings the child along.
    truck2->transform().setParent(&manager->transform());
    EXPECT_EQ(&truck2->scene(), &engine.scenes().persistentScene());
}

TEST_F(FindTest, LayerOutsideTheRangeIsRefused) {
    Log::Capture log;
    truck1->setLayer(5);
    // 32 and -1 lie just outside either end of the range: each logs an error and leaves the 5 in
    // place.
    truck1->setLayer(32);
    truck1->setLayer(-1);
    EXPECT_EQ(truck1->layer(), 5);
    EXPECT_EQ(log.errorCount(), 2);
}

}  // namespace
}  // namespace cf
