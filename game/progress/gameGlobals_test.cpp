/*
 * Checks the launch defaults, the one-active helpers, the pose copy and the rate-us action. The
 * defaults are read without building an engine, while the tests that create objects take one from
 * the fixture. The rate-us action is process-wide state, so its test needs it unset at first and
 * clears it at the end.
 */
#include "game/progress/gameGlobals.h"

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace cf {
namespace {

// Each test runs in a fresh process, so these are the values every launch starts with.
TEST(gameGlobals, StartFromTheLaunchDefaults) {
    EXPECT_FALSE(gameGlobals::currentPlayer);
    EXPECT_EQ(gameGlobals::totalLevels, 10);
    EXPECT_EQ(gameGlobals::scene_number_mainMenu, 1);
    EXPECT_EQ(gameGlobals::scene_number_levelSelection, 2);
    EXPECT_EQ(gameGlobals::scene_number_gamePlay, 3);
    EXPECT_EQ(gameGlobals::currentWeaponList, 1);
    EXPECT_TRUE(gameGlobals::music);
    EXPECT_TRUE(gameGlobals::sound);
    EXPECT_FLOAT_EQ(gameGlobals::UNI_VOLUME, 0.5f);
    EXPECT_FALSE(gameGlobals::AUTO_FIRE);
    EXPECT_EQ(gameGlobals::levelObjective, "");
    EXPECT_FALSE(gameGlobals::startCutscene1);
    EXPECT_EQ(gameGlobals::_currentWeaponDamage, 4);
    EXPECT_EQ(gameGlobals::_currentWeaponStaminaCost, 1);
    EXPECT_EQ(gameGlobals::playerlastPosition, glm::vec3(0.f));
    // All four components are zero, which is not the identity rotation (w = 1).
    EXPECT_EQ(gameGlobals::playerlastRotation, glm::quat(0.f, 0.f, 0.f, 0.f));
    EXPECT_FALSE(gameGlobals::GAMEPLAY_STARTED);
}

// Holds the engine the objects below are created in; a new one is built for each test.
class staticsScene : public ::testing::Test {
protected:
    Engine engine;
};

TEST_F(staticsScene, OneTrueAmongAllChildrenActivatesOnlyTheIndex) {
    GameObject& panels = GameObject::create("Panels");
    std::vector<GameObject*> kids;
    for (const char* name : {"A", "B", "C"}) kids.push_back(&GameObject::create(name, &panels.transform()));
    // Starts inactive so that the first case has to switch A on, not merely leave it.
    kids[0]->setActive(false);

    struct Case { int index; bool a, b, c; };
    // The cases run on the same three objects, so each starts from the state the last one left: 3
    // has to switch C off again after 2. Both 3 and -1 are out of range and leave nothing active.
    for (const Case c : {Case{0, true, false, false}, Case{2, false, false, true}, Case{3, false, false, false},
                         Case{-1, false, false, false}}) {
        gameGlobals::oneTrueAmongAll(panels.transform(), c.index);
        EXPECT_EQ(kids[0]->activeSelf(), c.a) << c.index;
        EXPECT_EQ(kids[1]->activeSelf(), c.b) << c.index;
        EXPECT_EQ(kids[2]->activeSelf(), c.c) << c.index;
    }
}

TEST_F(staticsScene, OneTrueAmongAllObjectsSkipsMissingEntries) {
    GameObject& a = GameObject::create("A");
    GameObject& b = GameObject::create("B");
    const std::vector<Ref<GameObject>> list = {Ref<GameObject>(&a), Ref<GameObject>(), Ref<GameObject>(&b)};
    gameGlobals::oneTrueAmongAll(list, 2);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    gameGlobals::oneTrueAmongAll(list, 0);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
}

// The two objects sit under parents with different poses, so copying local values would put S
// somewhere other than D.
TEST_F(staticsScene, PosRotSetCopiesWorldValuesUnderDifferentParents) {
    GameObject& parentS = GameObject::create("ParentS");
    parentS.transform().setPosition({10.f, 0.f, 0.f});
    parentS.transform().setEulerAngles({0.f, 90.f, 0.f});
    GameObject& s = GameObject::create("S", &parentS.transform());
    GameObject& parentD = GameObject::create("ParentD");
    parentD.transform().setPosition({0.f, 5.f, 0.f});
    parentD.transform().setEulerAngles({0.f, 0.f, 30.f});
    GameObject& d = GameObject::create("D", &parentD.transform());
    d.transform().setLocalPosition({1.f, 2.f, 3.f});
    d.transform().setLocalEulerAngles({10.f, 20.f, 0.f});

    gameGlobals::posRotSet(s.transform(), d.transform());

    const glm::vec3 ps = s.transform().position(), pd = d.transform().position();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ps[i], pd[i], 1e-4f) << i;
    // q and -q are the same rotation, so the dot product may be 1 or -1; the absolute value
    // accepts both.
    EXPECT_NEAR(std::fabs(glm::dot(s.transform().rotation(), d.transform().rotation())), 1.f, 1e-5f);
    EXPECT_EQ(s.transform().parent(), &parentS.transform()) << "only the pose is copied";
}

TEST(staticsRateUs, RunsTheInstalledActionAndSaysWhenThereIsNone) {
    {
        const Log::Capture log;
        gameGlobals::rateUsS();
        EXPECT_TRUE(log.contains("I rateUsS: no rate-us action installed"));
    }
    int calls = 0;
    gameGlobals::setRateUsAction([&calls] { ++calls; });
    gameGlobals::rateUsS();
    gameGlobals::rateUsS();
    EXPECT_EQ(calls, 2);
    // The lambda holds `calls` by reference, so it is removed before `calls` goes out of scope.
    gameGlobals::setRateUsAction(nullptr);
}

}  // namespace
}  // namespace cf
