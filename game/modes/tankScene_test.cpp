// The tank run's scene file as the game ships it: it loads, its contact volumes reach the run,
// and nothing of the road or the traffic is made or unmade while driving.
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/render/OnScreenControls.h"
#include "game/actors/registerEffectTypes.h"
#include "game/progress/registerProgressTypes.h"
#include "game/modes/tankTesting.h"

namespace cf::tanktest {
namespace {

namespace fs = std::filesystem;

class TankSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::open(data_.path());
        Paths::setAssetsDir(fs::path(CITYFIRE_SOURCE_DIR) / "assets");
        registerCoreTypes();
        ui::registerTypes();
        audio::registerTypes();
        physics::registerTypes();
        motion::registerTypes();
        render::registerTypes();
        render::registerOnScreenControls();
        registerProgressTypes();
        play::registerTypes();
        modes::registerTankTypes();
        registerEffectTypes();  // the scene's effects, such as the spinning crates
        auto& inputs = engine.addSystem(std::make_unique<InputSystem>());
        input = &static_cast<ScriptInputSource&>(inputs.addSource(std::make_unique<ScriptInputSource>()));
        engine.addSystem(std::make_unique<AudioSystem>());
    }
    void TearDown() override {
        missionLinks::reset();
        levelLinks::tankRun().reset();
        PlayerPrefs::close();
    }
    void open(int item) {
        playerPrefz::setCurrentITEM(item);
        Log::Capture log;
        engine.scenes().loadSceneFileNow("scenes/3_gameplay_tank.json");
        frames(2);
        EXPECT_EQ(log.errorCount(), 0) << ::testing::PrintToString(log.lines());
        ASSERT_TRUE(gameUIController::instance);
        gameUIController::instance->OK_gameplayStart();
        frames(1);
        ASSERT_TRUE(tankt_main_cont::instance);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.f / 60.f);
    }
    std::set<GameObject*> childrenOf(const std::string& name) {
        std::set<GameObject*> out;
        GameObject* root = GameObject::find(name);
        if (root == nullptr) return out;
        for (Transform* t : root->transform().children()) out.insert(&t->gameObject());
        return out;
    }
    int descendants(const std::string& name) {
        int n = 0;
        const std::function<void(const Transform&)> walk = [&](const Transform& t) {
            for (Transform* c : t.children()) {
                ++n;
                walk(*c);
            }
        };
        walk(GameObject::find(name)->transform());
        return n;
    }
    float z(const std::string& path) { return GameObject::find(path)->transform().position().z; }

    testing::TempDir data_;
    Engine engine;
    ScriptInputSource* input = nullptr;
};

TEST_F(TankSceneTest, TheRunsFixedNamesAreUnique) {
    open(0);
    for (const char* name : {"TankRun", "Tank", "Road", "Traffic", "NitroButton", "FireButton", "DistanceText"})
        EXPECT_EQ(GameObject::findAllByName(name, true).size(), 1u) << name;
    EXPECT_GE(GameObject::find("Road")->transform().childCount(), 3);
}

TEST_F(TankSceneTest, DrivingRecyclesTheRoadAndTrafficAndTheTanksContactsReachTheRun) {
    open(0);
    // The left lane holds a car, then ammunition, another car and a bus.
    GameObject::find("Tank")->transform().setLocalPosition({-0.8f, 0.f, 0.f});
    const std::set<GameObject*> traffic = childrenOf("Traffic"), road = childrenOf("Road");
    const int trafficObjects = descendants("Traffic");
    const float roadStart = GameObject::find("Road/Segment0")->transform().position().z;
    int passedAndSentAhead = 0;
    float lastZ = z("Traffic/Car1");  // right lane: the tank never touches it
    for (int i = 0; i < 60 * 40 && !tankt_main_cont::instance->pauseGP; ++i) {
        frames(1);
        if (z("Traffic/Car1") > lastZ + 50.f) ++passedAndSentAhead;
        lastZ = z("Traffic/Car1");
    }
    tankt_main_cont& run = *tankt_main_cont::instance;
    EXPECT_TRUE(run.pauseGP) << "the bus in the left lane did not stop the tank";
    EXPECT_EQ(cashHandler::instance->thisSessionCash, 20);  // two cars rammed
    EXPECT_EQ(run.totalBullets, 2);                          // one ammunition crate
    EXPECT_GT(passedAndSentAhead, 0);
    EXPECT_NE(GameObject::find("Road/Segment0")->transform().position().z, roadStart);

    // The same road segments (plus the wrecked tank, which rides on the road) and the same
    // vehicles and pick-ups: none made, none destroyed.
    std::set<GameObject*> nowRoad = childrenOf("Road");
    EXPECT_EQ(nowRoad.size(), road.size() + 1);
    for (GameObject* go : road) EXPECT_EQ(nowRoad.count(go), 1u);
    EXPECT_EQ(childrenOf("Traffic"), traffic);
    EXPECT_EQ(descendants("Traffic"), trafficObjects);
    for (GameObject* go : traffic) EXPECT_FALSE(go->isDestroyed());
}

TEST_F(TankSceneTest, AtTheTenMinutePaceTheRoadStillRunsUnderTheTank) {
    open(0);
    tankt_main_cont& run = *tankt_main_cont::instance;
    run.c_tank->health = 1e9f;  // rams what comes and keeps going
    const float pace = run.c_envi->speed + 120.f;  // one step every five seconds for ten minutes
    int uncovered = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        run.c_envi->speed = run.c_traffic->speed = pace;
        frames(1);
        bool covered = false;
        for (int k = 0; k < 3; ++k) {
            const float start = z("Road/Segment" + std::to_string(k));
            covered = covered || (start <= 0.f && start + 100.f >= 0.f);
        }
        if (!covered) ++uncovered;
    }
    // 20 s at this pace is some 2700 units of road: dozens of recycled segments.
    EXPECT_EQ(uncovered, 0) << "the tank ran off the end of the road";
    EXPECT_FALSE(run.pauseGP);
}

}  // namespace
}  // namespace cf::tanktest
