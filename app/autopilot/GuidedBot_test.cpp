// The guided player plays as a newcomer would: from the guide's arrow and distance, the fire
// bar and the buttons on screen, with the arrow keys. It must pass the fire levels and the
// first switch levels inside their time limits, headless, from a prepared store.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/autopilot/BotTesting.h"
#include "app/autopilot/GuidedBot.h"
#include "app/testing/GameRun.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/actors/routeGuide.h"
#include "game/play/gameUIController.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

using testing::hasLineContaining;

class GuidedRun : public testing::GameRun {
protected:
    void storeWith(int open) {
        prepareStore("INSERT INTO prefs VALUES('initOnce', 'int', 100), ('OPENLEVELS', 'int', " + std::to_string(open) +
                     "), ('CASH', 'int', 50), ('GUNS0', 'int', 10), ('ITEMS0', 'int', 10);");
    }
    // Each level's summary line: its number and how far the player drove.
    std::vector<std::pair<int, int>> passedLevels() const {
        const std::regex re("I level ([0-9]+)  passed  time [0-9.]+ s  cash \\+[0-9]+  sim/wall [0-9]+x  driven ([0-9]+) m  "
                            "walked ([0-9]+) m.*");
        std::vector<std::pair<int, int>> out;
        std::smatch m;
        for (const std::string& line : log())
            if (std::regex_match(line, m, re)) out.emplace_back(std::stoi(m[1]), std::stoi(m[2]));
        return out;
    }
    void playsLevels(const std::string& mode, int first, int count) {
        storeWith(10);
        const int code = run({"--autoplay", "--bot", "guided", "--mode", mode, "--level", std::to_string(first), "--count",
                              std::to_string(count)});
        const std::string all = testing::readFile(logFile());
        ASSERT_EQ(code, 0) << all;
        EXPECT_TRUE(hasLineContaining(log(), "I autoplay: " + std::to_string(count) + " of " + std::to_string(count) +
                                                 " levels passed", ""))
            << all;
        const auto passed = passedLevels();
        ASSERT_EQ(passed.size(), static_cast<std::size_t>(count)) << all;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(passed[static_cast<std::size_t>(i)].first, first + i);
            EXPECT_GT(passed[static_cast<std::size_t>(i)].second, 150) << "level " << first + i << " was driven";
        }
        EXPECT_TRUE(hasLineContaining(log(), "I level " + std::to_string(first) + "  driving  ", " m to marker")) << all;
        EXPECT_FALSE(hasLineContaining(log(), "E autoplay:", "")) << all;
    }
};

TEST_F(GuidedRun, FireLevelsOneToThree) { playsLevels("fire", 1, 3); }
TEST_F(GuidedRun, FireLevelsFourToSix) { playsLevels("fire", 4, 3); }
TEST_F(GuidedRun, FireLevelsSevenAndEight) { playsLevels("fire", 7, 2); }
TEST_F(GuidedRun, FireLevelsNineAndTen) { playsLevels("fire", 9, 2); }
TEST_F(GuidedRun, SwitchLevelsOneToThree) { playsLevels("switch", 1, 3); }

TEST_F(GuidedRun, TheFireLevelsWalkToTheEngineFirst) {
    storeWith(1);
    ASSERT_EQ(run({"--autoplay", "--bot", "guided", "--mode", "fire", "--level", "1", "--count", "1"}), 0)
        << testing::readFile(logFile());
    EXPECT_TRUE(hasLineContaining(log(), "I level 1  on foot  ", " m to marker"));
    const std::regex walked(".*  walked ([0-9]+) m.*");
    bool some = false;
    std::smatch m;
    for (const std::string& line : log())
        if (line.find(" passed ") != std::string::npos && std::regex_match(line, m, walked)) some = std::stoi(m[1]) >= 5;
    EXPECT_TRUE(some) << "the walk from the bay to the engine";
}

TEST_F(GuidedRun, AModeWithoutMarkersHasNoGuidedPlayer) {
    storeWith(1);
    EXPECT_NE(run({"--autoplay", "--bot", "guided", "--mode", "tank"}), 0);
    EXPECT_TRUE(hasLineContaining(log(), "E autoplay: no guided bot plays the tank mode", ""))
        << testing::readFile(logFile());
}

// The first fire level in the test's own engine, played by the guided player: whatever camera is
// on screen, on foot in the station's bay or behind the engine in the streets, it is never inside
// a wall or a body, and the guide's distance comes down leg by leg.
class GuidedLevel : public autopilot::testing::BotSceneTest {};

TEST_F(GuidedLevel, TheCameraOnScreenIsNeverInsideAColliderWhileTheGuideLeadsTheWay) {
    playerProgress::setOpenLevels(10);
    playerProgress::setCurrentLevel(1, 1);
    engine_.scenes().loadSceneFileNow("scenes/3_gameplay_fire.json");
    for (int i = 0; i < 3; ++i) engine_.tick(1.f / 60.f);
    gameUIController::instance->OK_gameplayStart();
    autopilot::testing::ScriptHands hands(*input_);
    autopilot::Frame frame{engine_, hands, 1};
    auto bot = autopilot::makeGuidedBot();
    bot->begin(frame);
    GameObject* fire = GameObject::findAllByName("FireScene", true).front();
    int framesInside = 0, guidedFrames = 0;
    std::string where;
    float lastDistance = 1e9f;
    int closer = 0, farther = 0;
    double t = 0.0;
    for (; t < 140.0 && !fire->activeInHierarchy(); t += 1.0 / 60.0) {
        frame.levelTime = t;
        bot->play(frame);
        engine_.tick(1.f / 60.f);
        const std::vector<Camera*> cams = Camera::allCameras();
        ASSERT_FALSE(cams.empty());
        const glm::vec3 eye = cams.back()->transform().position();
        for (Collider* c : Physics::overlapSphere(eye, 0.1f, Physics::kDefaultRaycastLayers, QueryTriggers::Ignore)) {
            ++framesInside;
            if (where.empty()) {
                const glm::vec3 at = c->transform().position();
                where = cams.back()->gameObject().name() + " at (" + std::to_string(eye.x) + ", " + std::to_string(eye.y) + ", " +
                        std::to_string(eye.z) + ") inside " + c->gameObject().name() + " at (" + std::to_string(at.x) + ", " +
                        std::to_string(at.y) + ", " + std::to_string(at.z) + "), " + std::to_string(t) + " s";
            }
        }
        if (const routeGuide* g = routeGuide::instance.get(); g != nullptr && g->guiding()) {
            // Every half second: how the distance went.
            if (++guidedFrames % 30 == 0) {
                if (g->distance() < lastDistance - 1.f) ++closer;
                else if (g->distance() > lastDistance + 1.f) ++farther;
                lastDistance = g->distance();
            }
        }
    }
    bot->end(frame);
    EXPECT_TRUE(fire->activeInHierarchy()) << "the level reaches the fire; " << bot->progress();
    EXPECT_EQ(framesInside, 0) << where;
    EXPECT_GT(guidedFrames, 600) << "the guide showed the way most of the time";
    // Farther only when a marker is reached and the next one shows; closer nearly all the way.
    EXPECT_GT(closer, 5 * farther) << closer << " times closer, " << farther << " farther";
}

}  // namespace
}  // namespace cf
