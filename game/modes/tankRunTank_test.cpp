/*
 * Checks steering limits, damage, the grace after a hit and missile launches by running the scene
 * frame by frame. Frames last 1/60 s while physics steps last 0.02 s, so the two do not line up
 * and positions are compared with a tolerance. Each test opens a run first and only then changes
 * the tank's values.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/audio/AudioSource.h"
#include "game/modes/tankTesting.h"

namespace cf::tanktest {
namespace {

class TankControllerTest : public TankTest {
protected:
    float x() { return obj("Tank").transform().localPosition().x; }
    void placeAt(float px) { obj("Tank").transform().setLocalPosition({px, 0.f, 0.f}); }
    void hold(const std::vector<std::string>& buttons, int n) {
        for (const std::string& b : buttons) input->pressButton(b);
        frames(n);
        for (const std::string& b : buttons) input->releaseButton(b);
        frames(1);
    }
};

TEST_F(TankControllerTest, SteeringStopsOnceTheTankIsPastTheEdgeAndBothButtonsCancel) {
    openRun(0);
    tank().offset = 1.f;
    placeAt(0.99f);
    hold({"right"}, 60);
    // One physics step (0.02 s at 1 unit/s) takes it past 1; after that it stays.
    EXPECT_NEAR(x(), 1.01f, 1e-4f);
    placeAt(-0.99f);
    hold({"left"}, 60);
    EXPECT_NEAR(x(), -1.01f, 1e-4f);
    placeAt(0.3f);
    // Inside the limits both moves happen in each physics step: 0.3 goes to 0.32 and back to 0.3.
    hold({"left", "right"}, 60);
    EXPECT_NEAR(x(), 0.3f, 1e-4f);
    hold({"left"}, 15);  // 0.25 s plus the release frame's steps
    // A quarter of a second at 1 unit per second is about 0.25; asking for 0.2 leaves room for
    // step timing.
    EXPECT_LT(x(), 0.3f - 0.2f);
}

TEST_F(TankControllerTest, DamageIsScaledAndExplodesAtOneTenthOrLess) {
    struct Case {
        float health, rate, damage;
        bool dead;
        float after;
    };
    const std::vector<Case> cases = {
        {10, 1, 1, false, 9},
        {10, 2, 1, false, 8},
        {10, 1, 9.9f, true, 0},  // leaves 0.1: a wreck
        {1.1f, 1, 1, true, 0},   // leaves 0.1 too, as written
        {10, 1, 9.8f, false, 0.2f},
        {10, 1, 1000, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " - " + std::to_string(c.rate) + " x " + std::to_string(c.damage));
        // Each case needs a new run, because the hit before it left the tank immune or wrecked.
        openRun(1);
        tank().health = c.health;
        tank().rate = c.rate;
        tank().u_hurt_me(c.damage);
        EXPECT_EQ(tank().isDead, c.dead);
        EXPECT_NEAR(tank().health, c.after, 1e-4f);
        // A fatal hit calls explosion_() on the controller, which shows here as a paused run.
        EXPECT_EQ(run().pauseGP, c.dead);
        EXPECT_NEAR(obj("HealthFill").getComponent<Image>()->fillAmount(), c.after / tank().fullHealth(), 1e-4f);
    }
}

TEST_F(TankControllerTest, ImmunityLastsOneSecondAndTheDeadTakeNoDamage) {
    openRun(1);
    tank().u_hurt_me(1);
    tank().u_hurt_me(1);
    EXPECT_FLOAT_EQ(tank().health, 9.f);
    EXPECT_TRUE(tank().immune());
    gameSeconds(0.9);
    tank().u_hurt_me(1);
    EXPECT_FLOAT_EQ(tank().health, 9.f);
    // The refused hit at 0.9 s did not restart the grace, since u_hurt_me() returns before it
    // schedules unhurt(); 1.05 s after the first hit the tank can be damaged again.
    gameSeconds(0.15);
    EXPECT_FALSE(tank().immune());
    tank().u_hurt_me(1);
    EXPECT_FLOAT_EQ(tank().health, 8.f);

    gameSeconds(1.1);
    tank().u_hurt_me(100);
    ASSERT_TRUE(tank().isDead);
    // reAlive() clears both flags, so once isDead is put back it is the only thing left to stop
    // the next hit.
    tank().reAlive();
    tank().isDead = true;  // dead but not immune
    tank().u_hurt_me(1);
    EXPECT_FLOAT_EQ(tank().health, 0.f);
    tank().recoverHealth();
    EXPECT_FLOAT_EQ(tank().health, 10.f);
}

TEST_F(TankControllerTest, AMissileFliesAlongTheTemplatesForwardFromTheSpawnPoint) {
    openRun(0);
    tank().fireMissle();
    std::vector<GameObject*> missiles = GameObject::findAllByName("Missile", true);
    // The template is found too, ahead of the copy.
    ASSERT_EQ(missiles.size(), 2u);
    GameObject& shot = *missiles[1];
    EXPECT_TRUE(shot.activeSelf());
    EXPECT_TRUE(obj("S4").getComponent<AudioSource>()->isPlaying());
    const glm::vec3 start = obj("Spawn").transform().position();
    EXPECT_NEAR(glm::distance(shot.transform().position(), start), 0.f, 1e-4f);
    frames(6);
    // The spawn point faces +X, the template +Z: the template wins. 800 for one 0.02 s step on
    // a mass of 1 is 16 units a second.
    const glm::vec3 v = shot.getComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, 16.f, 0.5f);
    EXPECT_NEAR(v.x, 0.f, 1e-3f);
}

TEST_F(TankControllerTest, TheFireKeyLaunchesWithoutTouchingTheMissileCount) {
    openRun(0);
    // The key is held for a single frame's length, so one press gives one missile beside the
    // template.
    input->holdKey(KeyCode::U, 1.f / 60.f);
    frames(3);
    EXPECT_EQ(GameObject::findAllByName("Missile", true).size(), 2u);
    EXPECT_EQ(run().totalBullets, 1);
}

}  // namespace
}  // namespace cf::tanktest
