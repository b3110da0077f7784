/*
 * Checks the typed store of a scene, first as a bare SceneContext and then through an Engine that
 * loads small JSON levels. levelBoss registers itself in awake through static handles; the handles
 * outlive the scenes, but what they yield depends on the engine and the active scene at the moment
 * of the read. The later tests therefore switch levels, move an object into the persistent set, or
 * end the engine, and read the same handles again after each step.
 */
#include "engine/core/SceneContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneSingleton.h"

namespace cf {
namespace {

// Test component whose awake writes itself into the handle, so when several wake in one scene the
// last one wins.
class levelBoss : public Behaviour {
public:
    static inline SceneSingleton<levelBoss> instance;
    // The value in braces is what a read yields while the scene holds no entry for this handle.
    static inline SceneValue<bool> started{false};
    static inline SceneValue<std::string> objective{"none"};
    void awake() override { instance = this; }
};

struct tally {
    int hits = 0;
};

TEST(SceneContext, KeepsOneValueOfEachTypeUntilErased) {
    SceneContext ctx;
    EXPECT_EQ(ctx.find<tally>(), nullptr);
    ctx.emplace<tally>().hits = 3;
    ASSERT_NE(ctx.find<tally>(), nullptr);
    EXPECT_EQ(ctx.find<tally>()->hits, 3);
    EXPECT_EQ(ctx.find<int>(), nullptr) << "another type is another entry";

    ctx.emplace<tally>(tally{7});  // remade, not added
    EXPECT_EQ(ctx.size(), 1u);
    EXPECT_EQ(ctx.findOrEmplace<tally>().hits, 7);

    // Keys tell entries of one type apart, and none of them is the plain one.
    int a = 0, b = 0;
    // The key is just an address, so a and b serve as two distinct names and their values don't
    // matter. The null owner ties the entry to no object.
    ctx.emplaceAs<tally>(&a, nullptr, tally{1});
    ctx.emplaceAs<tally>(&b, nullptr, tally{2});
    EXPECT_EQ(ctx.findAs<tally>(&a)->hits, 1);
    EXPECT_EQ(ctx.findAs<tally>(&b)->hits, 2);
    // The plain entry sits under the null key, so the two keyed ones left its 7 alone.
    EXPECT_EQ(ctx.find<tally>()->hits, 7);

    EXPECT_TRUE(ctx.erase<tally>());
    // The first call removed the null-key entry, so a second one has nothing to remove and reports
    // false.
    EXPECT_FALSE(ctx.erase<tally>());
    EXPECT_EQ(ctx.find<tally>(), nullptr);
    EXPECT_EQ(ctx.findAs<tally>(&a)->hits, 1);
}

// Pins the order inside erase: the entry must be out of the list before its value is destroyed, or
// a destructor that searches the context would find itself half gone.
TEST(SceneContext, AValueMayLookTheContextUpWhileItIsErased) {
    struct watcher {
        SceneContext* ctx = nullptr;
        bool* sawItGone = nullptr;
        ~watcher() {
            if (ctx) *sawItGone = ctx->find<watcher>() == nullptr;
        }
    };
    SceneContext ctx;
    bool sawItGone = false;
    watcher& w = ctx.emplace<watcher>();
    // Wired up after emplace; while ctx is null the destructor skips its lookup.
    w.ctx = &ctx;
    w.sawItGone = &sawItGone;
    EXPECT_TRUE(ctx.erase<watcher>());
    EXPECT_TRUE(sawItGone);
}

class SceneState : public ::testing::Test {
protected:
    // The type has to be registered before a level's JSON names it, since loading refuses unknown
    // component types.
    void SetUp() override { TypeRegistry::add<levelBoss>("levelBoss"); }
    void loadLevel(const std::string& name) {
        // The name is used twice: "first" gives a scene "first" with one object "firstBoss".
        engine.scenes().loadSceneTextNow(
            R"({"name": ")" + name + R"(", "objects": [{"name": ")" + name + R"(Boss", "components": [{"type": "levelBoss"}]}]})");
    }
    Engine engine;
};

TEST_F(SceneState, ALevelsRegistrationsAndValuesGoWithIt) {
    EXPECT_FALSE(levelBoss::instance) << "nothing registered before any level";
    EXPECT_FALSE(levelBoss::started);
    EXPECT_EQ(levelBoss::objective, "none");

    loadLevel("first");
    ASSERT_TRUE(levelBoss::instance);
    levelBoss* first = levelBoss::instance.get();
    EXPECT_EQ(first->name(), "firstBoss");
    levelBoss::started = true;
    levelBoss::objective = "reach the roof";
    EXPECT_TRUE(levelBoss::started);
    EXPECT_EQ(levelBoss::objective, "reach the roof");
    EXPECT_FALSE(engine.scenes().activeScene().context().empty());

    // Sign has no components, so nothing writes to the new scene's context and it stays empty.
    engine.scenes().loadSceneTextNow(R"({"name": "menu", "objects": [{"name": "Sign"}]})");
    EXPECT_FALSE(levelBoss::instance) << "the first level's boss is not the menu's";
    EXPECT_FALSE(levelBoss::started) << "a flag of the first level read in the menu";
    EXPECT_EQ(levelBoss::objective, "none");
    EXPECT_TRUE(engine.scenes().activeScene().context().empty());

    loadLevel("second");
    ASSERT_TRUE(levelBoss::instance);
    EXPECT_EQ(levelBoss::instance->name(), "secondBoss");
    EXPECT_FALSE(levelBoss::started);
}

TEST_F(SceneState, ARegistrationMovesWithItsObjectIntoThePersistentSet) {
    loadLevel("first");
    GameObject& survivor = GameObject::create("Survivor");
    levelBoss* kept = survivor.addComponent<levelBoss>();
    ASSERT_EQ(levelBoss::instance.get(), kept) << "the last to register is the one";
    GameObject::dontDestroyOnLoad(survivor);
    EXPECT_EQ(levelBoss::instance.get(), kept);
    // The entry is stored as a Ref<levelBoss> under the address of the handle; finding it here
    // shows that it moved rather than being found through the old scene.
    EXPECT_NE(engine.scenes().persistentScene().context().findAs<Ref<levelBoss>>(&levelBoss::instance), nullptr);

    engine.scenes().loadSceneTextNow(R"({"name": "menu", "objects": []})");
    EXPECT_EQ(levelBoss::instance.get(), kept) << "a survivor's registration survives the scene change";

    // One of the new level's own comes first while it lives; the survivor is found again after.
    loadLevel("second");
    // Both contexts now hold a boss: the handle prefers the active scene's and falls back to the
    // persistent one.
    ASSERT_TRUE(levelBoss::instance);
    EXPECT_EQ(levelBoss::instance->name(), "secondBoss");
    GameObject::destroyImmediate(levelBoss::instance->gameObject());
    EXPECT_EQ(levelBoss::instance.get(), kept);

    levelBoss::instance = nullptr;
    EXPECT_FALSE(levelBoss::instance);
}

TEST(SceneStateEngines, ANewEngineStartsFromNothing) {
    TypeRegistry::add<levelBoss>("levelBoss");
    {
        Engine engine;
        engine.scenes().loadSceneTextNow(R"({"objects": [{"name": "Boss", "components": [{"type": "levelBoss"}]}]})");
        levelBoss::started = true;
        ASSERT_TRUE(levelBoss::instance);
        ASSERT_TRUE(levelBoss::started);
    }
    // The inner block has ended the engine, so these reads have no scene to look in.
    EXPECT_FALSE(levelBoss::instance);
    EXPECT_FALSE(levelBoss::started) << "no engine, no level: the default";
    levelBoss::started = true;  // nowhere to keep it
    EXPECT_FALSE(levelBoss::started);
    Engine next;
    EXPECT_FALSE(levelBoss::instance);
    EXPECT_FALSE(levelBoss::started);
    // next is still alive, and a second engine beside it is refused at construction.
    EXPECT_THROW(
        {
            Engine second;
            (void)second;
        },
        std::logic_error)
        << "reads go to the one engine there is";
}

}  // namespace
}  // namespace cf
