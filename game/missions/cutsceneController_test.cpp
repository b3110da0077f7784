/*
 * Plays cutscenes from a scene written as JSON and checks what shows, when the camera comes on,
 * how the level timer is held and when the callback runs. start() loads a level and confirms its
 * objective, and the tests then call playCutscene() themselves and step game time past the 5 s
 * hold. The level number selects the list, so the same scene covers a filled, an empty and a
 * missing one.
 */
#include "game/missions/cutsceneController.h"

#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "game/missions/stagingTesting.h"

namespace cf {
namespace {

// Level 1 has two cutscenes, level 2 an empty list, level 3 no list at all.
const char* const kCutscenes = R"(,
  { "id": "cc", "name": "Cutscenes", "components": [ { "type": "cutsceneController",
      "cam": { "ref": "cam" }, "levelsObjects": { "ref": "lists" } } ] },
  { "id": "cam", "name": "CutsceneCam", "position": [0, 50, 0] },
  { "id": "lists", "name": "CutsceneLists", "children": [
      { "name": "Level1", "children": [
          { "name": "Harbour", "active": false, "children": [ { "name": "CamPoint", "position": [1, 2, 3], "rotation": [0, 90, 0] } ] },
          { "name": "Bakery", "active": false, "children": [ { "name": "CamPoint", "position": [4, 5, 6] } ] } ] },
      { "name": "Level2" } ] })";

class CutsceneTest : public testing::StagingTest {
protected:
    void start(int level) {
        loadLevel(level, kCutscenes);
        ui().OK_gameplayStart();
        frames(2);
    }
    cutsceneController& cc() { return *cutsceneController::instance; }
    GameObject& cam() { return obj("CutsceneCam"); }
};

TEST_F(CutsceneTest, TwoCutscenesPlayInOrderForFiveSecondsEachThenNoneIsLeft) {
    start(1);
    ASSERT_TRUE(cutsceneController::instance);
    EXPECT_FALSE(cam().activeSelf()) << "the camera waits off until a cutscene";
    int calls = 0;
    const char* const names[] = {"Harbour", "Bakery"};
    const glm::vec3 points[] = {{1, 2, 3}, {4, 5, 6}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(names[k]);
        ASSERT_TRUE(cc().cutsceneAvailable());
        cc().playCutscene([&calls] { ++calls; });
        EXPECT_TRUE(obj(names[k]).activeSelf());
        EXPECT_LT(glm::distance(cam().transform().position(), points[k]), 1e-4f) << "the camera point applies at once";
        EXPECT_FALSE(cam().activeSelf()) << "the camera itself comes on a frame later";
        frames(1);
        EXPECT_TRUE(cam().activeSelf());
        // The camera came on one frame ago, so 4.9 s end just short of the 5 s hold and the next
        // 0.2 s go past it.
        gameSeconds(4.9);
        EXPECT_EQ(calls, k) << "still showing";
        EXPECT_TRUE(obj(names[k]).activeSelf());
        gameSeconds(0.2);
        EXPECT_EQ(calls, k + 1);
        EXPECT_FALSE(obj(names[k]).activeSelf());
        EXPECT_FALSE(cam().activeSelf());
    }
    EXPECT_FALSE(cc().cutsceneAvailable());
    // The index now equals the length of the list, which is what makes cutsceneAvailable() false.
    EXPECT_EQ(cc().nextCutscene(), 2);
}

TEST_F(CutsceneTest, TheCameraTakesThePointsRotation) {
    start(1);
    // An empty callback is allowed, because it is tested before it is called.
    cc().playCutscene({});
    const glm::vec3 fwd = cam().transform().forward();
    EXPECT_NEAR(fwd.x, 1.f, 1e-4f) << "turned 90 degrees about Y: forward is +X";
}

TEST_F(CutsceneTest, TheLevelTimerHoldsWhileACutsceneShowsAndRunsOnAfterIt) {
    start(1);
    ASSERT_TRUE(timeController::instance);
    timeController::instance->startTimerLevel(30);
    bool done = false;
    cc().playCutscene([&done] { done = true; });
    // The hold begins only on the frame after the call, so the time is read once the timer has
    // stopped.
    frames(2);
    const float held = timeController::time;
    gameSeconds(4.5);
    EXPECT_FLOAT_EQ(timeController::time, held);
    gameSeconds(1.0);
    ASSERT_TRUE(done);
    EXPECT_TRUE(timeController::instance->start);
    gameSeconds(1.0);
    // The timer has run for about 1.5 s since the cutscene ended, well over the half second asked
    // for.
    EXPECT_LT(timeController::time, held - 0.5f);
}

TEST_F(CutsceneTest, ACallbackThatGoesStraightOnGetsTheNextCutscene) {
    start(1);
    // The second play starts inside the first one's ending. The first cutscene has to be hidden by
    // then, because the new play overwrites the one reference that remembers what to hide.
    cc().playCutscene([this] { cc().playCutscene({}); });
    gameSeconds(5.2);
    EXPECT_TRUE(obj("Bakery").activeSelf());
    EXPECT_FALSE(obj("Harbour").activeSelf());
    gameSeconds(5.2);
    EXPECT_FALSE(cc().cutsceneAvailable());
    EXPECT_EQ(cc().nextCutscene(), 2);
}

class CutsceneLevelTest : public CutsceneTest, public ::testing::WithParamInterface<int> {};

// Level 2 has an empty list, level 3 no list node.
TEST_P(CutsceneLevelTest, NoneIsAvailableAndAPlayStillHoldsTheTimerAndCallsBack) {
    start(GetParam());
    EXPECT_EQ(cc().level(), GetParam());
    EXPECT_FALSE(cc().cutsceneAvailable());
    bool done = false;
    cc().playCutscene([&done] { done = true; });
    frames(2);
    EXPECT_FALSE(timeController::instance->start) << "the timer is still held";
    EXPECT_TRUE(cam().activeSelf());
    gameSeconds(5.1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(cam().activeSelf());
    // The index goes up even though there was nothing to show.
    EXPECT_EQ(cc().nextCutscene(), 1);
}

// The scene has two lists: level 2 finds one with no children, and level 3 is past the end and
// gets null.
INSTANTIATE_TEST_SUITE_P(EmptyAndMissingLists, CutsceneLevelTest, ::testing::Values(2, 3));

TEST_F(CutsceneTest, WithoutATimerTheCutsceneWaitsForOne) {
    start(1);
    GameObject::destroy(obj("Timer"));
    frames(1);
    ASSERT_FALSE(timeController::instance);
    bool done = false;
    cc().playCutscene([&done] { done = true; });
    gameSeconds(6.0);
    EXPECT_FALSE(done);
    // The wait for a timer comes before the camera is switched on, so the 6 s, longer than a whole
    // hold, pass with nothing started.
    EXPECT_FALSE(cam().activeSelf());
    GameObject::create("Timer2").addComponent<timeController>();
    frames(1);
    // The 5 s count from the arrival of the new timer, not from the call.
    gameSeconds(5.2);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace cf
