/*
 * Loads scenes and prefabs from JSON and checks the built objects, the order of their callbacks
 * and the errors for bad content. Texts go in directly, while prefabs and build-list scenes are
 * first written to a temporary assets folder. Probe components write their callbacks to a journal;
 * takeJournal hands the lines over and empties it, so a test calls it once to drop earlier lines
 * and again to see what a step caused. Loads with "Now" in their name act at once and throw
 * SceneError, whereas loadScene takes effect in frame() and reports failures to the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/SceneError.h"
#include "engine/core/SceneTesting.h"

namespace cf {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::sceneProbe;

// Fixture with an engine, the probe types and an assets folder of its own for each test.
class SceneLoad : public testing::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first; the probes are then registered so that the JSON of the
        // tests can name them.
        EngineTest::SetUp();
        testing::registerProbes();
    }
    SceneManager& scenes() { return engine.scenes(); }
    testing::TempAssets assets;
};

// Canvas refers to "car" before that object appears in the file, so references can't be resolved
// while reading in order; they need the whole set of objects first.
TEST_F(SceneLoad, BuildsObjectsComponentsAndForwardReferences) {
    scenes().loadSceneTextNow(R"({ "name": "gameplay", "objects": [
        { "id": "ui", "name": "Canvas", "tag": "Player", "layer": 5,
          "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
          "components": [ { "type": "sceneProbe", "orderPass": 1, "speed": 2.5,
                            "other": {"ref": "car"}, "peer": {"ref": "car", "component": "sceneProbe"},
                            "onHit": [ { "target": "car", "component": "sceneProbe", "method": "setLevel", "arg": 3 } ] } ],
          "children": [ { "name": "Pause", "active": false, "id": "pp",
                          "components": [ { "type": "sceneProbe", "enabled": false } ] } ] },
        { "id": "car", "name": "Car", "components": [ { "type": "sceneProbe", "label": "red" } ] } ] })",
                              "gameplay.json");
    const Scene& scene = scenes().activeScene();
    EXPECT_EQ(scene.name(), "gameplay");
    ASSERT_EQ(scene.rootObjects().size(), 2u);
    GameObject& canvas = *scene.rootObjects()[0];
    GameObject& car = *scene.rootObjects()[1];
    EXPECT_EQ(canvas.tag(), "Player");
    EXPECT_EQ(canvas.layer(), 5);
    EXPECT_EQ(canvas.transform().localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(canvas.transform().localScale(), glm::vec3(2, 2, 2));
    // Turning 90 degrees about y brings forward onto the x axis. The rotation is computed in
    // floating point, hence the tolerance.
    EXPECT_NEAR(canvas.transform().forward().x, 1.f, 1e-5f);

    auto* probe = canvas.getComponent<sceneProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->orderPass, 1);
    EXPECT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->other.get(), &car);  // forward reference
    EXPECT_EQ(probe->peer.get(), car.getComponent<sceneProbe>());
    EXPECT_EQ(car.getComponent<sceneProbe>()->label, "red");

    Transform* pause = canvas.transform().find("Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->gameObject().activeSelf());
    EXPECT_FALSE(pause->gameObject().getComponent<sceneProbe>()->enabled());

    // The listener was bound by the load: target "car", method setLevel, argument 3, which the
    // car's probe records as "setLevel 3".
    probe->onHit.invoke();
    EXPECT_THAT(car.getComponent<sceneProbe>()->heard, ElementsAre("setLevel 3"));

    // References were in place at awake; the inactive child did not wake.
    EXPECT_THAT(takeJournal(), ElementsAre("Canvas.awake other=Car peer=Car", "Car.awake other=- peer=-"));
    frame();
    // Start waits for the first frame after awake and keeps the same order. The inactive Pause is
    // absent here too.
    EXPECT_THAT(takeJournal(), ElementsAre("Canvas.start", "Car.start"));
}

// First stands before Last in the file and looks for "Last/Leaf" in its awake. Waking objects as
// they are built would make that lookup fail.
TEST_F(SceneLoad, EveryObjectIsActiveBeforeTheFirstAwake) {
    scenes().loadSceneTextNow(R"({ "objects": [
        { "name": "First", "components": [ { "type": "finderProbe", "lookFor": "Last/Leaf" } ] },
        { "name": "Last", "children": [ { "name": "Leaf" } ] } ] })");
    EXPECT_THAT(takeJournal(), ElementsAre("First.awake found=yes"));
}

// Each case holds one mistake and the place that must be blamed for it. Object paths join the
// names from the root down, so B under A is "A/B". A component field is prefixed with its type, as
// in "sceneProbe.speed", but an unknown type is reported by its position, "components[0].type".
TEST_F(SceneLoad, BadFilesNameTheFileTheObjectPathAndTheField) {
    // Written up front for the last case, where the mistake lies inside the prefab and not in the
    // scene that uses it.
    assets.write("prefabs/broken.json", "{ \"name\": \"Broken\", \"components\": [ { \"type\": \"nope\" } ] }");
    struct Case {
        const char* scene;
        const char* objectPath;
        const char* field;
        const char* reason;
        // Cases that leave this out expect the label given to the load; the last one names the
        // prefab file instead.
        const char* file = "bad.json";
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Rocket"}]}]}]})", "A/B",
         "components[0].type", "unknown component type 'Rocket'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "sceneProbe", "sped": 1}]}]})", "A",
         "sceneProbe.sped", "unknown field 'sped' of sceneProbe"},
        {R"({"objects": [{"name": "A", "components": [{"type": "sceneProbe", "speed": "fast"}]}]})", "A",
         "sceneProbe.speed", "expected a number, got the string \"fast\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "sceneProbe", "other": {"ref": "ghost"}}]}]})", "A",
         "sceneProbe.other", "no object with id 'ghost'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "sceneProbe",
             "onHit": [{"target": "ghost", "method": "pauseButton"}]}]}]})",
         "A", "sceneProbe.onHit[0]", "no object with id 'ghost'"},
        {R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/none.json", "name": "Car"}]}]})", "A/Car",
         "prefab", "prefab file 'prefabs/none.json' not found"},
        {R"({"objects": [{"prefab": "../outside.json", "name": "Car"}]})", "Car", "prefab", "leaves the assets folder"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "A", "position", "[x, y, z]"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "A", "layer", "outside 0..31"},
        {R"({"objects": [{"name": "A", "components": [{"type": "sceneProbe", "speed": 1, "speed": 2}]}]})", "A",
         "sceneProbe.speed", "given twice"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "A", "colour", "unknown key 'colour'"},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "B", "id", "used twice"},
        {R"({"objects": [{"prefab": "prefabs/broken.json"}]})", "Broken", "components[0].type",
         "unknown component type 'nope'", "prefabs/broken.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        try {
            // A refused text leaves the active scene in place, so the cases can run one after
            // another on the same engine.
            scenes().loadSceneTextNow(c.scene, "bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.file, c.file);
            EXPECT_EQ(e.objectPath, c.objectPath);
            EXPECT_EQ(e.field, c.field);
            // Only a part of the reason is compared, so a case can list just the telling words.
            // The full text from what() must also carry the location.
            EXPECT_THAT(e.reason, HasSubstr(c.reason));
            const std::string what = e.what();
            EXPECT_THAT(what, HasSubstr(c.file));
            EXPECT_THAT(what, HasSubstr(c.objectPath));
            EXPECT_THAT(what, HasSubstr(c.field));
        }
    }
}

// Covers two ways to fail: a file that doesn't parse, and one that parses but breaks while its
// objects are built. The scene loaded first must survive both.
TEST_F(SceneLoad, MalformedJsonNamesTheLineAndColumnAndKeepsTheCurrentScene) {
    scenes().loadSceneTextNow(R"({"name": "menu", "objects": [{"name": "Keep", "components": [{"type": "sceneProbe"}]}]})",
                              "menu.json");
    GameObject* keep = GameObject::find("Keep");
    ASSERT_NE(keep, nullptr);
    takeJournal();

    assets.write("scenes/broken.json", "{\n  \"objects\": [\n    { \"name\": \"A\" \n  ]\n}\n");
    try {
        scenes().loadSceneFileNow("scenes/broken.json");
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        EXPECT_EQ(e.file, "scenes/broken.json");
        EXPECT_THAT(e.reason, HasSubstr("line 4, column 3"));
    }
    // A file that fails half-way through building leaves nothing behind either.
    EXPECT_THROW(scenes().loadSceneTextNow(R"({"objects": [{"name": "Half", "components": [{"type": "sceneProbe"}]},
                                                             {"name": "Bad", "components": [{"type": "Nope"}]}]})"),
                 SceneError);
    // Half was already built when Bad failed. It must be gone again, and since waking comes after
    // a complete build, it may not have left a journal line either.
    EXPECT_EQ(scenes().activeScene().name(), "menu");
    // Comparing the pointer shows that it is the same object, not one rebuilt under the same name.
    EXPECT_EQ(GameObject::find("Keep"), keep);
    EXPECT_EQ(GameObject::findAllByName("Half", true).size(), 0u);
    EXPECT_THAT(takeJournal(), ::testing::Not(Contains(HasSubstr("Half"))));
}

// Two uses of one prefab must not share objects or values: what car1 overrides may not show up in
// car0.
TEST_F(SceneLoad, PrefabUsesGetTheirOwnCopiesAndOverrides) {
    assets.write("prefabs/car.json", R"({ "name": "Car", "id": "body",
        "components": [ { "type": "sceneProbe", "speed": 10, "peer": {"ref": "door", "component": "sceneProbe"} } ],
        "children": [ { "name": "Door", "id": "door", "components": [ { "type": "sceneProbe", "label": "closed" } ] },
                      { "name": "Siren", "active": true } ] })");
    // An override is addressed in three steps: path below the prefab's root ("" is the root
    // itself), component type, then field. "GameObject" in place of a type reaches the object's
    // own settings, such as active. A reference in an override is looked up among the ids of the
    // scene, so "garage" is found although the prefab doesn't know it. Watcher uses the id given
    // where the prefab is used, "car1", rather than the prefab's own "body".
    scenes().loadSceneTextNow(R"({ "objects": [
        { "id": "garage", "name": "Garage" },
        { "prefab": "prefabs/car.json", "id": "car0", "name": "Car0", "position": [12, 0, 4] },
        { "prefab": "prefabs/car.json", "id": "car1", "name": "Car1",
          "overrides": { "": { "sceneProbe": { "speed": 99, "other": {"ref": "garage"} } },
                         "Door": { "sceneProbe": { "label": "open" } },
                         "Siren": { "GameObject": { "active": false } } } },
        { "name": "Watcher", "components": [ { "type": "sceneProbe", "other": {"ref": "car1"} } ] } ] })",
                              "city.json");
    GameObject* car0 = GameObject::find("Car0");
    GameObject* car1 = GameObject::find("Car1");
    ASSERT_TRUE(car0 && car1);
    EXPECT_EQ(car0->transform().localPosition(), glm::vec3(12, 0, 4));
    auto* p0 = car0->getComponent<sceneProbe>();
    auto* p1 = car1->getComponent<sceneProbe>();
    // car0 has no overrides and keeps the prefab's 10, while car1 replaces it with 99.
    EXPECT_EQ(p0->speed, 10.f);
    EXPECT_EQ(p1->speed, 99.f);
    EXPECT_EQ(p1->other.get(), GameObject::find("Garage"));
    // Ids inside a prefab point into the same use of it.
    EXPECT_EQ(p0->peer.get(), car0->transform().find("Door")->gameObject().getComponent<sceneProbe>());
    // Both uses contain the id "door"; if ids were shared across the scene, the two peers would
    // clash or point at the same door.
    EXPECT_EQ(p1->peer.get(), car1->transform().find("Door")->gameObject().getComponent<sceneProbe>());
    EXPECT_EQ(p0->peer->label, "closed");
    EXPECT_EQ(p1->peer->label, "open");
    EXPECT_TRUE(car0->transform().find("Siren")->gameObject().activeSelf());
    EXPECT_FALSE(car1->transform().find("Siren")->gameObject().activeSelf());
    EXPECT_EQ(GameObject::find("Watcher")->getComponent<sceneProbe>()->other.get(), car1);

    struct Bad {
        const char* overrides;
        const char* field;
        const char* reason;
    };
    // Three levels at which an override can miss: the child path, the component type and the
    // field. The first two are reported under "overrides", the last like a field of an ordinary
    // component.
    const Bad bad[] = {
        {R"({"Trunk": {"sceneProbe": {"speed": 1}}})", "overrides.Trunk", "has no child 'Trunk'"},
        {R"({"Door": {"Rigidbody": {"mass": 1}}})", "overrides.Door.Rigidbody", "has no component 'Rigidbody'"},
        {R"({"Door": {"sceneProbe": {"lable": "x"}}})", "sceneProbe.lable", "unknown field 'lable'"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.overrides);
        const std::string text = std::string(R"({"objects": [{"prefab": "prefabs/car.json", "overrides": )") +
                                 b.overrides + "}]}";
        try {
            scenes().loadSceneTextNow(text, "city.json");
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            // The scene file is blamed and not car.json, because the overrides are written there.
            EXPECT_EQ(e.file, "city.json");
            EXPECT_EQ(e.field, b.field);
            EXPECT_THAT(e.reason, HasSubstr(b.reason));
        }
    }
}

// Expanding such a prefab would recurse without end, so the loader has to notice the file among
// those it is already expanding.
TEST_F(SceneLoad, APrefabThatContainsItselfIsRefused) {
    assets.write("prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "prefabs/loop.json"}]})");
    try {
        scenes().loadSceneTextNow(R"({"objects": [{"prefab": "prefabs/loop.json"}]})", "loop.json");
        ADD_FAILURE() << "accepted";
    } catch (const SceneError& e) {
        EXPECT_THAT(e.reason, HasSubstr("contains itself"));
    }
}

TEST_F(SceneLoad, BuildListLoadsHappenAtTheEndOfTheFrameAndKeepPersistentObjects) {
    assets.write("scenes/0_splash.json", R"({"name": "splash", "objects": [
        {"name": "Splash", "components": [{"type": "sceneProbe"}]},
        {"name": "Suite", "components": [{"type": "sceneProbe"}]}]})");
    assets.write("scenes/1_mainMenu.json", R"({"name": "mainMenu", "objects": [
        {"name": "Menu", "components": [{"type": "sceneProbe"}]}]})");
    // The position in this list is the build index, so splash is 0 and mainMenu is 1.
    scenes().setBuildList({"scenes/0_splash.json", "scenes/1_mainMenu.json"});
    scenes().loadScene(0);
    // loadScene just notes the request; the switch takes place within this frame.
    frame();
    EXPECT_EQ(scenes().activeScene().buildIndex(), 0);
    GameObject* suite = GameObject::find("Suite");
    ASSERT_NE(suite, nullptr);
    // Moves Suite out of the splash scene, so the next change of scene passes it by.
    GameObject::dontDestroyOnLoad(*suite);
    // Held as a Ref and not a raw pointer so that it can be tested after the object has been
    // destroyed.
    Ref<GameObject> splash(GameObject::find("Splash"));
    frame();
    // Drops the lines of the splash scene's own awake and start, leaving those of the change to
    // come.
    takeJournal();

    // Matches "1_mainMenu" by the part after the number.
    scenes().loadScene("mainMenu");
    EXPECT_EQ(GameObject::find("Menu"), nullptr);  // not before the frame ends
    frame();
    EXPECT_EQ(scenes().activeScene().name(), "mainMenu");
    EXPECT_EQ(scenes().activeScene().buildIndex(), 1);
    EXPECT_FALSE(splash);
    EXPECT_NE(GameObject::find("Menu"), nullptr);
    EXPECT_EQ(GameObject::find("Suite"), suite);
    const auto lines = takeJournal();
    EXPECT_THAT(lines, Contains("Splash.onDestroy"));
    EXPECT_THAT(lines, ::testing::Not(Contains("Suite.onDestroy")));

    testing::LogCapture log;
    // Index 7 lies outside 0..1, and "credits" matches no entry and isn't a .json path. Both are
    // logged during the call and leave no request behind, so the frame below changes nothing.
    scenes().loadScene(7);
    scenes().loadScene("credits");
    frame();
    EXPECT_EQ(scenes().activeScene().name(), "mainMenu");
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_THAT(log.errors[0], HasSubstr("7"));
    EXPECT_THAT(log.errors[1], HasSubstr("credits"));
}

// Nobody is there to catch an exception when a load runs at the end of a frame, so the failure has
// to become a log line and the frame must go on.
TEST_F(SceneLoad, AFailedLoadAtTheEndOfTheFrameIsAnErrorLineAndTheSceneStays) {
    assets.write("scenes/0_a.json", R"({"name": "a", "objects": [{"name": "A"}]})");
    assets.write("scenes/1_b.json", R"({"name": "b", "objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
    scenes().setBuildList({"scenes/0_a.json", "scenes/1_b.json"});
    scenes().loadScene(0);
    frame();
    testing::LogCapture log;
    // Index 1 is valid, so the request is accepted; the unknown component type shows up when the
    // file is built.
    scenes().loadScene(1);
    frame();
    EXPECT_EQ(scenes().activeScene().name(), "a");
    EXPECT_NE(GameObject::find("A"), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    // The log line carries the location from SceneError, so file, object and field can be read
    // from it directly.
    EXPECT_THAT(log.errors[0], HasSubstr("scenes/1_b.json: object 'B', field 'components[0].type'"));
}

}  // namespace
}  // namespace cf
