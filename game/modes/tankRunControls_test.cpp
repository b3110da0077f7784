/*
 * Drives the fire and nitro buttons through simulated taps and frames, then checks the flags, the
 * on-screen fill and the number of missiles in the scene. Each test opens its own run first.
 * Reload progress is counted in frames, since its step does not depend on elapsed time.
 */
#include <string>

#include <gmock/gmock.h>

#include "game/modes/tankTesting.h"

namespace cf::tanktest {
namespace {

class RunControlsTest : public TankTest {
protected:
    float fill() { return controls().fireFill()->fillAmount(); }
    // The template is named "Missile" as well and the search counts it, so one is taken off to
    // leave the shots.
    int missiles() { return static_cast<int>(GameObject::findAllByName("Missile", true).size()) - 1; }
};

TEST_F(RunControlsTest, TheLastMissileLeavesTheButtonEmptyUntilAmmunitionStartsTheReload) {
    openRun(0);
    EXPECT_EQ(text("FireNumber"), "1");
    tap("Fire1");
    EXPECT_EQ(missiles(), 1);
    EXPECT_EQ(run().totalBullets, 0);
    EXPECT_FALSE(obj("FireNumber").activeSelf());
    EXPECT_EQ(fill(), 0.f);
    EXPECT_TRUE(controls().fireBlocked());
    EXPECT_FALSE(controls().reloading());
    frames(300);
    tap("Fire1");
    EXPECT_EQ(missiles(), 1);  // empty: a press never fires
    EXPECT_EQ(fill(), 0.f);

    run().itemPicked(vehicle("Ammo"));
    EXPECT_TRUE(obj("FireNumber").activeSelf());
    EXPECT_EQ(text("FireNumber"), "1");
    EXPECT_TRUE(controls().reloading());
    // The hundredth reload frame draws 99 steps of 0.005, or 0.495; the tolerance allows one step
    // either way.
    frames(100);
    EXPECT_NEAR(fill(), 0.495f, 0.006f);
    frames(100);
    EXPECT_TRUE(controls().fireBlocked());
    frames(1);  // the 201st frame
    EXPECT_FALSE(controls().fireBlocked());
    EXPECT_NEAR(fill(), 1.f, 1e-5f);  // 200 steps of 0.005 in float land just short of 1
    tap("Fire1");
    EXPECT_EQ(missiles(), 2);
}

TEST_F(RunControlsTest, PressingFireWhileReloadingNeitherFiresNorRestartsTheReload) {
    openRun(0);
    run().totalBullets = 3;
    // Writing totalBullets directly changes nothing on screen, so the label is refreshed by hand.
    controls().updateBullets();
    tap("Fire1");
    ASSERT_EQ(missiles(), 1);
    EXPECT_EQ(text("FireNumber"), "2");
    frames(60);
    const float part = fill();
    tap("Fire1");
    EXPECT_EQ(missiles(), 1);
    // A restart would have put the fill back to 0, below the value read before the press.
    EXPECT_GT(fill(), part);
    frames(201);
    tap("Fire1");
    EXPECT_EQ(missiles(), 2);
}

TEST_F(RunControlsTest, TheNitroButtonStaysHiddenAfterUseUntilACharge) {
    openRun(0);
    tap("Fire2");
    EXPECT_TRUE(controls().nitroUsed());
    EXPECT_FALSE(obj("NitroButton").activeSelf());
    gameSeconds(11);
    EXPECT_FALSE(run().nitroRunning());
    tap("Fire2");  // a press on a hidden button: nothing
    EXPECT_FALSE(run().nitroRunning());
    controls().recoverNitroButton();
    EXPECT_TRUE(obj("NitroButton").activeSelf());
    EXPECT_FALSE(controls().nitroUsed());
}

TEST_F(RunControlsTest, TheDistanceShowsWholeMetres) {
    openRun(0);
    run().pauseGP = true;
    // The fraction is cut off, not rounded: 12.95 shows as 12m.
    for (float d : {0.f, 12.95f, 1234.5f}) {
        run().distanceMeters = d;
        frames(1);
        EXPECT_EQ(text("DistanceText"), std::to_string(static_cast<int>(d)) + "m");
    }
}

}  // namespace
}  // namespace cf::tanktest
