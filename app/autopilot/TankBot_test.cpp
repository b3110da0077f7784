/*
 * Tests the tank run's bot at two levels. The name and plan tests call kindOf and plan directly on
 * hand-made views, so each lane, shot and boost follows from a few numbers and needs no engine.
 * The drive test loads the gameplay scene, lets the bot read the objects on screen and press
 * buttons frame by frame, and compares the distance with a run nobody steers. firstLife does one
 * such run and leaves the bot's summary behind for the test to read.
 */
#include "app/autopilot/TankBot.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "app/autopilot/BotTesting.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "game/modes/tankRunController.h"
#include "game/play/gameUIController.h"
#include "game/progress/playerProgress.h"

namespace cf::autopilot {
namespace {

using testing::ScriptHands;

using tank::Kind;
using tank::plan;
using tank::Seen;
using tank::View;

constexpr float kLeft = -0.8f, kMiddle = 0.f, kRight = 0.8f;

// With the default closing speed of 10, a tenth of `ahead` is the time to contact in seconds: a
// bus at 15 is 1.5 s away.
Seen at(Kind kind, float x, float ahead, float closing = 10.f) { return Seen{kind, x, ahead, closing}; }

TEST(TankBotNames, WhatEachObjectOnTheRoadIs) {
    const std::vector<std::pair<std::string, Kind>> cases = {
        {"Car0", Kind::car},         {"Car12", Kind::car},     {"Bus1", Kind::bigVehicle},
        {"OilTanker0", Kind::bigVehicle}, {"Ammo1", Kind::ammunition}, {"Medic", Kind::health},
        {"Nitro0", Kind::nitro},     {"Piece0", Kind::other},  {"", Kind::other},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(tank::kindOf(name), kind) << name;
}

TEST(TankBotPlan, ChoosesTheLaneWithTheLeastTroubleAhead) {
    struct Case {
        std::string what;
        View view;
        float target;
    };
    auto view = [](float x, std::vector<Seen> seen, bool carsHurt = false) {
        View v;
        v.tankX = x;
        v.seen = std::move(seen);
        v.carsHurt = carsHurt;
        return v;
    };
    // Costs behind the choices: a bus at 15 makes the middle lane 1000 / (1.5 + 0.2), about 588,
    // while either side lane costs 4 for the 0.8 move. Left wins that tie because plan tries it
    // first and right would then have to be better by the switch margin of 15. Ammunition at 12 is
    // worth -40 / 1.4, about -29, so the right lane comes to about -25 and beats 0 by more than
    // the margin.
    const std::vector<Case> cases = {
        {"open road: keep going", view(kMiddle, {}), kMiddle},
        {"a bus ahead: leave the lane", view(kMiddle, {at(Kind::bigVehicle, kMiddle, 15)}), kLeft},
        {"a bus ahead on the left: stay", view(kLeft, {at(Kind::bigVehicle, kMiddle, 15)}), kLeft},
        {"a bus already passed does not matter", view(kMiddle, {at(Kind::bigVehicle, kMiddle, -3)}), kMiddle},
        {"a car that costs nothing is not worth a turn", view(kMiddle, {at(Kind::car, kMiddle, 10)}), kMiddle},
        {"a car that costs armour is", view(kMiddle, {at(Kind::car, kMiddle, 10)}, true), kLeft},
        {"ammunition is worth a detour", view(kMiddle, {at(Kind::ammunition, kRight, 12)}), kRight},
        {"never across a lane a bus is about to pass",
         view(kLeft, {at(Kind::bigVehicle, kLeft, 15), at(Kind::bigVehicle, kMiddle, 2.5f)}), kLeft},
        {"a bus far beyond the look-ahead is ignored", view(kMiddle, {at(Kind::bigVehicle, kMiddle, 80)}), kMiddle},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(plan(c.view, c.view.tankX).targetX, c.target) << c.what;
}

TEST(TankBotPlan, FiresAtABigVehicleInItsLaneAndBoostsOnAnOpenRoad) {
    View wall;
    wall.tankX = kMiddle;
    wall.canFire = true;
    wall.seen = {at(Kind::bigVehicle, kLeft, 12), at(Kind::bigVehicle, kMiddle, 12), at(Kind::bigVehicle, kRight, 12)};
    EXPECT_TRUE(plan(wall, kMiddle).fire);
    wall.canFire = false;
    EXPECT_FALSE(plan(wall, kMiddle).fire);
    wall.canFire = true;
    // Index 1 is the bus in the tank's own lane, the only one of the three that can draw a shot.
    // At 40 it is 4 s away, past the 1.6 s limit.
    wall.seen[1].ahead = 40.f;  // too far yet
    EXPECT_FALSE(plan(wall, kMiddle).fire);
    wall.seen[1].ahead = 1.f;  // too late: it is upon the tank
    EXPECT_FALSE(plan(wall, kMiddle).fire);
    // One bus in the tank's lane with open lanes beside it: a missile still pays for it.
    View one;
    one.tankX = kMiddle;
    one.canFire = true;
    one.seen = {at(Kind::bigVehicle, kMiddle, 12)};
    EXPECT_TRUE(plan(one, kMiddle).fire);
    one.seen = {at(Kind::bigVehicle, kRight, 12)};  // another lane's: no
    EXPECT_FALSE(plan(one, kMiddle).fire);
    // At 0.4 the bus at 0 still counts as in the tank's lane, being within 0.5 sideways. What
    // holds the shot back is that the tank is more than 0.15 from the nearest lane centre.
    one.tankX = (kMiddle + kRight) / 2.f;  // between lanes: the missile would miss
    one.seen = {at(Kind::bigVehicle, kMiddle, 12)};
    EXPECT_FALSE(plan(one, kMiddle).fire);

    View open;
    open.nitroReady = true;
    EXPECT_TRUE(plan(open, kMiddle).nitro);
    // Nitro looks at all lanes: this bus is not in the tank's way, but at 1.5 s it is inside the
    // 2.5 s that rule out a boost.
    open.seen = {at(Kind::bigVehicle, kRight, 15)};
    EXPECT_FALSE(plan(open, kMiddle).nitro);
    open.nitroReady = false;
    open.seen.clear();
    EXPECT_FALSE(plan(open, kMiddle).nitro);
}

class TankBotDrive : public testing::BotSceneTest {
protected:

    // Metres covered before the first wreck, with or without the bot at the controls.
    float firstLife(int item, bool withBot) {
        playerProgress::setCurrentITEM(item);
        engine_.scenes().loadSceneFileNow("scenes/3_gameplay_tank.json");
        for (int i = 0; i < 3; ++i) engine_.tick(1.f / 60.f);
        gameUIController::instance->OK_gameplayStart();
        ScriptHands hands(*input_);
        Frame frame{engine_, hands, 1};
        auto bot = makeTankBot();
        bot->begin(frame);
        // Bound by reference, so the loop and the return below see the static itself and notice if
        // it becomes null during a tick.
        const auto& run = tankRunController::instance;
        // Gives up after 180 game seconds, so a bot that never wrecks still ends the run.
        for (int i = 0; i < 60 * 180 && run && !run->pauseGP; ++i) {
            if (withBot) bot->play(frame);
            engine_.tick(1.f / 60.f);
        }
        bot->end(frame);
        lastSummary_ = bot->summary();
        return run ? run->distanceMeters : 0.f;
    }

    std::string lastSummary_;
};

TEST_F(TankBotDrive, TheBotOutlastsATankLeftToItself) {
    for (int item : {0, 1}) {
        SCOPED_TRACE("sub-mode " + std::to_string(item + 1));
        // The order matters: each call overwrites lastSummary_, and without play the bot's
        // distance stays 0, so the driven run must come last.
        const float idle = firstLife(item, false);
        const float driven = firstLife(item, true);
        EXPECT_GT(driven, 3.f * idle);
        // The summary gives the distance the screen showed last.
        int shown = -1;
        ASSERT_EQ(std::sscanf(lastSummary_.c_str(), "distance %d m", &shown), 1) << lastSummary_;
        // play reads the distance text before the frame's tick and as a whole number, so it may
        // trail the controller's value slightly.
        EXPECT_NEAR(shown, driven, 1.5f);
    }
}

}  // namespace
}  // namespace cf::autopilot
