/*
 * Checks that a component registry gives the same answer, in the same order, as a full search of
 * the loaded objects. A small behaviour joins the registry when enabled and leaves when disabled
 * or destroyed. The test applies a list of changes one at a time and compares both answers after
 * each; every step builds on the state left by the steps before it.
 */
#include <gmock/gmock.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/CoreTesting.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace cf {
namespace {

class Beacon;
ComponentRegistry<Beacon>& beacons() {
    static ComponentRegistry<Beacon> all;
    return all;
}

class Beacon : public Behaviour {
public:
    void onEnable() override { beacons().join(*this); }
    void onDisable() override { beacons().leave(*this); }
    // leave() ignores a component that is not a member, so leaving here after onDisable has
    // already done so is harmless.
    ~Beacon() override { beacons().leave(*this); }
};

// What a search of every loaded object answers: the registry must give the same, in order.
std::vector<Beacon*> searched() {
    std::vector<Beacon*> out;
    for (Beacon* b : GameObject::findObjectsOfType<Beacon>())
        if (b->isActiveAndEnabled()) out.push_back(b);
    return out;
}

class ComponentRegistryTest : public testing::EngineTest {};

TEST_F(ComponentRegistryTest, KeepsTheSearchOrderThroughEveryWayOfJoiningAndLeaving) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    GameObject& c = GameObject::create("C", &b.transform());
    GameObject& d = GameObject::create("D");
    // Components are added in the order D, C, A, A, while the objects stand in the scene as A, B,
    // C, D, so the two orders cannot be confused.
    Beacon* onD = d.addComponent<Beacon>();
    Beacon* onC = c.addComponent<Beacon>();
    Beacon* onA = a.addComponent<Beacon>();
    Beacon* secondOnA = a.addComponent<Beacon>();  // later, on an older object
    EXPECT_THAT(beacons().live(), ::testing::ElementsAre(onA, secondOnA, onC, onD)) << "scene order, not joining order";

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"disable one", [&] { onA->setEnabled(false); }},
        {"deactivate a parent", [&] { b.setActive(false); }},
        {"enable again", [&] { onA->setEnabled(true); }},
        {"reactivate the parent", [&] { b.setActive(true); }},
        {"put one under a later object", [&] { c.transform().setParent(&d.transform()); }},
        {"one more on an older object", [&] { b.addComponent<Beacon>(); }},
        {"keep one across loads", [&] { GameObject::dontDestroyOnLoad(a); }},
        {"a new object", [&] { GameObject::create("E").addComponent<Beacon>(); }},
        {"destroy one", [&] { GameObject::destroyImmediate(*onD); }},
        {"load another scene", [&] { engine.scenes().loadSceneTextNow(R"({"name": "next", "objects": []})"); }},
        {"a new one in it", [&] { GameObject::create("F").addComponent<Beacon>(); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(beacons().live(), searched());
    }
    EXPECT_EQ(beacons().live().size(), 3u) << "F, then A's two in the persistent set";
    // The registry ranks the active scene before the persistent set, so A's components come after
    // F's although A was created first.
    EXPECT_EQ(beacons().live().back(), secondOnA);
}

}  // namespace
}  // namespace cf
