/*
 * Drives background scene loads from start to activation, with small scene files written to a
 * temporary assets folder. Each test starts with the splash scene active, requests another by
 * build index and pumps frames until the operation reaches the state it wants to check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/SceneTesting.h"

namespace cf {
namespace {

using ::testing::HasSubstr;

class AsyncLoad : public testing::EngineTest {
protected:
    // The base SetUp runs first because the lines after it use the engine. The third scene is cut
    // off in the middle of its JSON on purpose, and the build list order gives the indices the
    // tests use: 0 splash, 1 mainMenu, 2 broken.
    void SetUp() override {
        EngineTest::SetUp();
        testing::registerProbes();
        assets.write("scenes/0_splash.json", R"({"name": "splash", "objects": [{"name": "Splash"}]})");
        assets.write("scenes/1_mainMenu.json", R"({"name": "mainMenu", "objects": [{"name": "Menu"}]})");
        assets.write("scenes/2_broken.json", R"({"name": "broken", "objects": [)");
        engine.scenes().setBuildList({"scenes/0_splash.json", "scenes/1_mainMenu.json", "scenes/2_broken.json"});
        engine.scenes().loadScene(0);
        frame();
    }
    // Frames until the worker has parsed the file (it never blocks the frame).
    void frameUntil(const std::function<bool()>& done) {
        // Gives up after 2000 frames, at least two seconds of sleeping, and returns without a
        // failure, so callers must check the condition again afterwards.
        for (int i = 0; i < 2000 && !done(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    testing::TempAssets assets;
};

class loadWatcher : public Behaviour {
public:
    AsyncOperation* op = nullptr;
    bool resumed = false;
    float progressSeen = -1.f;
    Routine watch() {
        // The pointer is read when the routine runs, so op must be set before startCoroutine.
        co_await *op;
        resumed = true;
        progressSeen = op->progress();
    }
};

TEST_F(AsyncLoad, ProgressHoldsAtNineTenthsUntilActivationIsAllowed) {
    AsyncOperation& op = engine.scenes().loadSceneAsync(1);
    // Set before any frame runs, so the load has no chance to activate first.
    op.allowSceneActivation = false;
    EXPECT_EQ(op.progress(), 0.f);
    EXPECT_FALSE(op.isDone());

    GameObject& host = GameObject::create("Host");
    // The host must outlive the splash scene, or its waiting routine would go away with it.
    GameObject::dontDestroyOnLoad(host);
    auto* watcher = host.addComponent<loadWatcher>();
    watcher->op = &op;
    watcher->startCoroutine(watcher->watch());

    frameUntil([&] { return op.progress() >= 0.9f; });
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FALSE(op.isDone());
    EXPECT_FLOAT_EQ(op.progress(), 0.9f);
    EXPECT_EQ(engine.scenes().activeScene().name(), "splash");

    op.allowSceneActivation = true;
    frame();
    EXPECT_TRUE(op.isDone());
    EXPECT_EQ(op.progress(), 1.f);
    EXPECT_TRUE(op.error().empty());
    EXPECT_EQ(engine.scenes().activeScene().name(), "mainMenu");
    EXPECT_EQ(engine.scenes().activeScene().buildIndex(), 1);
    EXPECT_NE(GameObject::find("Menu"), nullptr);
    EXPECT_EQ(GameObject::find("Splash"), nullptr);
    // Gives the scheduler another frame to notice that the operation is done and resume the
    // watcher.
    frame();
    EXPECT_TRUE(watcher->resumed);
    EXPECT_EQ(watcher->progressSeen, 1.f);
}

TEST_F(AsyncLoad, AFileThatCannotBeParsedEndsTheOperationWithAnErrorAndKeepsTheScene) {
    testing::LogCapture log;
    AsyncOperation& op = engine.scenes().loadSceneAsync(2);
    frameUntil([&] { return op.isDone(); });
    ASSERT_TRUE(op.isDone());
    EXPECT_THAT(op.error(), HasSubstr("scenes/2_broken.json"));
    EXPECT_THAT(op.error(), HasSubstr("line 1"));
    EXPECT_EQ(engine.scenes().activeScene().name(), "splash");
    ASSERT_EQ(log.errors.size(), 1u);

    // Index 9 lies beyond the three-scene build list, so the operation comes back already finished
    // with an error and needs no frame. It follows the check on the error count, which therefore
    // covers the broken file alone.
    AsyncOperation& off = engine.scenes().loadSceneAsync(9);
    EXPECT_TRUE(off.isDone());
    EXPECT_FALSE(off.error().empty());
}

}  // namespace
}  // namespace cf
