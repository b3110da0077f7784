// The tank run's scene file as the game ships it: it loads, its contact volumes reach the run,
// and nothing of the road or the traffic is made or unmade while driving.
#include <filesystem>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OnScreenControls.h"
#include "game/actors/randomColorsAndAssign.h"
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
        playerProgress::setCurrentITEM(item);
        Log::Capture log;
        engine.scenes().loadSceneFileNow("scenes/3_gameplay_tank.json");
        frames(2);
        EXPECT_EQ(log.errorCount(), 0) << ::testing::PrintToString(log.lines());
        ASSERT_TRUE(gameUIController::instance);
        gameUIController::instance->OK_gameplayStart();
        frames(1);
        ASSERT_TRUE(tankRunController::instance);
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
    for (int i = 0; i < 60 * 40 && !tankRunController::instance->pauseGP; ++i) {
        frames(1);
        if (z("Traffic/Car1") > lastZ + 50.f) ++passedAndSentAhead;
        lastZ = z("Traffic/Car1");
    }
    tankRunController& run = *tankRunController::instance;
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
    tankRunController& run = *tankRunController::instance;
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

// The traffic is dressed at the start: every car wears one of the run's paints on its body
// (the buses and tankers keep their own colours), and the wheels of every vehicle keep turning
// as it comes down the road. The wheels are looks only.
TEST_F(TankSceneTest, EveryCarWearsOneOfThePaintsAndTheTrafficsWheelsKeepTurning) {
    open(0);
    GameObject& trafficObj = *GameObject::find("Traffic");
    auto* dressing = trafficObj.getComponent<randomColorsAndAssign>();
    ASSERT_NE(dressing, nullptr);
    ASSERT_EQ(dressing->paints().size(), dressing->arrayColors.size());
    ASSERT_GE(dressing->paints().size(), 3u);
    std::set<const Material*> used;
    int cars = 0;
    std::vector<Transform*> tires;
    for (Transform* v : trafficObj.transform().children()) {
        const std::string name = v->gameObject().name();
        if (v->gameObject().tag() != "traffic") continue;
        for (Transform* t : v->children())
            if (t->gameObject().name().rfind("Tire", 0) == 0) tires.push_back(t);
        if (name.rfind("Car", 0) != 0) {
            EXPECT_EQ(v->find("Model/Body"), nullptr) << name << " would be repainted like a car";
            continue;
        }
        ++cars;
        Transform* body = v->find("Model/Body");
        ASSERT_NE(body, nullptr) << name;
        const MaterialRef& paint = body->gameObject().getComponent<MeshRenderer>()->sharedMaterial();
        const auto& paints = dressing->paints();
        EXPECT_NE(std::find(paints.begin(), paints.end(), paint), paints.end()) << name << " kept its own paint";
        EXPECT_NE(std::find(dressing->arrayColors.begin(), dressing->arrayColors.end(), paint->color),
                  dressing->arrayColors.end()) << name;
        used.insert(paint.get());
    }
    EXPECT_GE(cars, 8);
    EXPECT_GE(used.size(), 2u) << "every car drew the same paint";
    ASSERT_GE(tires.size(), 4u * 13u);
    for (Transform* t : tires) EXPECT_EQ(t->gameObject().getComponentInChildren<Collider>(true), nullptr);

    // Over two seconds every tire turns on nearly every frame, about its own axle only.
    std::vector<int> turned(tires.size(), 0);
    std::vector<glm::quat> last(tires.size());
    for (std::size_t i = 0; i < tires.size(); ++i) last[i] = tires[i]->localRotation();
    for (int f = 0; f < 120; ++f) {
        frames(1);
        for (std::size_t i = 0; i < tires.size(); ++i) {
            const glm::quat now = tires[i]->localRotation();
            if (std::abs(glm::dot(now, last[i])) < 0.99999f) ++turned[i];
            EXPECT_NEAR(std::abs((now * glm::vec3(1, 0, 0)).x), 1.f, 1e-3f) << "the axle of a tire tipped";
            last[i] = now;
        }
    }
    for (std::size_t i = 0; i < tires.size(); ++i)
        EXPECT_GE(turned[i], 110) << tires[i]->parent()->gameObject().name() << "/" << tires[i]->gameObject().name();
}

}  // namespace
}  // namespace cf::tanktest
