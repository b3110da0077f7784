/*
 * Tests the water jet against the ballistic formula, a wall, a closing nozzle and a fire. The
 * fixture tips the nozzle 45 degrees towards +z, so a drop leaves at about 7.07 both up and
 * forward and lands after 1.68 s, some 11.9 units away. The frame counts and waits in the tests
 * are built around that flight time. The jet writes its landings to hits(), which landings()
 * collects frame by frame.
 */
#include "game/actors/waterJet.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/motion/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/actors/effectsTesting.h"

namespace cf {
namespace {

using testing::EffectsTest;

constexpr float kSpeed = 10.f, kGravity = 9.81f, kHeight = 2.f;

class WaterJetTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        nozzle = &make("SprayFx0", nullptr, {0, kHeight, 0});
        nozzle->transform().setEulerAngles({45, 0, 0});  // tipped from straight up towards +z
        GameObject& jetObject = make("Jet0");
        // About one drop a frame at 60 frames a second, with a lifetime of 4 s, well over the
        // flight time, so drops land before they expire.
        water = drops(jetObject, 60.f, 4.f);
        water->startSpeed = kSpeed;
        water->gravity = kGravity;
        // A rate of zero means that particles here come only from the jet's own emitAt() calls, so
        // finding any proves a landing was handled.
        splash = drops(make("Splash0"), 0.f, 0.5f);
        steam = drops(make("Steam0"), 0.f, 1.f);
        jet = jetObject.addComponent<waterJet>();
        jet->nozzle = nozzle;
        jet->water = water;
        jet->splash = splash;
        jet->steam = steam;
        jet->steamEvery = 1;
    }
    static ParticleSystem* drops(GameObject& go, float rate, float lifetime) {
        auto* p = go.addComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->rate = rate;
        p->lifetime = lifetime;
        // Without spread each drop follows the one exact arc that onArc() gives.
        p->spread = 0.f;
        p->maxParticles = 1000;
        return p;
    }
    // Where the ballistic formula puts a drop `t` seconds out of the nozzle.
    glm::vec3 onArc(float t) const {
        const glm::vec3 v = nozzle->transform().up() * kSpeed;
        return nozzle->transform().position() + v * t + glm::vec3(0, -0.5f * kGravity * t * t, 0);
    }
    // How far along z the jet comes down on the ground.
    float landingZ() const {
        const glm::vec3 v = nozzle->transform().up() * kSpeed;
        const float t = (v.y + std::sqrt(v.y * v.y + 2.f * kGravity * kHeight)) / kGravity;
        return v.z * t;
    }
    // Runs `seconds` and gathers where drops landed.
    std::vector<glm::vec3> landings(double seconds) {
        std::vector<glm::vec3> all;
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            frames(1, kFrame);
            all.insert(all.end(), water->hits().begin(), water->hits().end());
        }
        return all;
    }
    GameObject* nozzle = nullptr;
    ParticleSystem *water = nullptr, *splash = nullptr, *steam = nullptr;
    waterJet* jet = nullptr;
};

TEST_F(WaterJetTest, TheDropsFlyTheBallisticArcFromTheNozzleAndLandWhereItMeetsTheGround) {
    ASSERT_GT(nozzle->transform().up().z, 0.6f);
    // Half a second, well before the first landing, so the drops are all still on the arc.
    frames(30, kFrame);
    ASSERT_TRUE(water->isEmitting());
    ASSERT_FALSE(water->particles().empty());
    for (const ParticleSystem::Particle& p : water->particles()) {
        const glm::vec3 want = onArc(p.age);
        EXPECT_NEAR(p.position.x, want.x, 1e-3f);
        EXPECT_NEAR(p.position.y, want.y, 1e-3f) << "a drop " << p.age << " s out";
        EXPECT_NEAR(p.position.z, want.z, 1e-3f) << "a drop " << p.age << " s out";
    }
    // By 2.5 s in all, drops have been landing for about 0.8 s, which at 60 a second is nearly 50.
    const std::vector<glm::vec3> landed = landings(2.0);
    ASSERT_GT(landed.size(), 20u);
    for (const glm::vec3& at : landed) {
        EXPECT_NEAR(at.y, 0.f, 1e-3f);
        EXPECT_NEAR(at.z, landingZ(), 0.05f);
        EXPECT_NEAR(at.x, 0.f, 1e-3f);
    }
    EXPECT_NEAR(waterJet::landingOnFloor(nozzle->transform().position(), nozzle->transform().up() * kSpeed, kGravity, 0.f).z,
                landingZ(), 1e-3f);
    ASSERT_FALSE(splash->particles().empty()) << "it splashes where it lands";
    EXPECT_TRUE(steam->particles().empty()) << "no fire, no steam";
}

TEST_F(WaterJetTest, AWallInTheWayTakesTheWater) {
    // At 60 percent of the range the arc is still about 4 units up, so drops meet the wall and not
    // the ground.
    const float wallZ = landingZ() * 0.6f;
    GameObject& wall = make("Wall", nullptr, {0, 10, wallZ});
    auto* box = wall.addComponent<BoxCollider>();
    box->setSize({20, 20, 0.2f});
    const std::vector<glm::vec3> landed = landings(2.5);
    ASSERT_GT(landed.size(), 20u);
    for (const glm::vec3& at : landed) {
        // The box is 0.2 deep, so the face towards the nozzle lies 0.1 before its centre.
        EXPECT_NEAR(at.z, wallZ - 0.1f, 0.02f) << "on the wall's face";
        EXPECT_GT(at.y, 0.5f);
    }
    for (const ParticleSystem::Particle& p : water->particles()) EXPECT_LT(p.position.z, wallZ) << "nothing gets through";
}

TEST_F(WaterJetTest, WhenTheNozzleClosesTheWaterInTheAirStillFallsAndLandsThenTheJetIsEmpty) {
    // 1.5 s is just short of the first landing, so nearly 90 drops are in the air when the nozzle
    // closes.
    frames(90, kFrame);
    const size_t inFlight = water->particles().size();
    ASSERT_GT(inFlight, 50u);
    nozzle->setActive(false);
    frames(1, kFrame);
    EXPECT_FALSE(water->isEmitting());
    EXPECT_GE(water->particles().size(), inFlight - 5) << "the arc does not vanish";
    const std::vector<glm::vec3> landed = landings(0.5);
    EXPECT_FALSE(landed.empty()) << "what was in the air comes down";
    EXPECT_LT(water->particles().size(), inFlight);
    // The last drop left at about 1.5 s and lands at about 3.2 s; this wait runs to about 4 s.
    landings(2.0);
    EXPECT_TRUE(water->particles().empty());
    EXPECT_FALSE(water->isPlaying());
    nozzle->setActive(true);
    frames(2, kFrame);
    EXPECT_TRUE(water->isEmitting()) << "opening the nozzle again starts a new jet";
}

TEST_F(WaterJetTest, WaterLandingByABurningFlameSteamsAndStopsSteamingWhenItIsOut) {
    GameObject& fire = make("FireParts");
    auto* flame = make("Flames0", &fire, {0, 0, landingZ()}).addComponent<ParticleSystem>();
    flame->additive = true;
    auto* smoke = make("Smoke", &fire, {0, 0, 0}).addComponent<ParticleSystem>();  // blended: no steam off it
    smoke->additive = false;
    // Must be set before the first frame, because start() gathers the flames once.
    jet->fire = &fire;
    jet->steamRadius = 2.f;
    landings(2.5);  // the first drops land after 1.7 s
    EXPECT_GT(steam->particles().size(), 20u);
    flame->stop();
    // Clears the puffs made while the flame burned, so any found afterwards would come from new
    // landings.
    steam->clear();
    landings(1.0);
    EXPECT_TRUE(steam->particles().empty()) << "a fire that is out does not hiss";
}

}  // namespace
}  // namespace cf
