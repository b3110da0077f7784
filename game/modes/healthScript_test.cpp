/*
 * Checks how enemy bikes take hits, fall and get their colours, and how the guide moves on when
 * one is down. `playBikes()` loads a level, `bump()` delivers one collision and `hitTimes()`
 * several that count. Where a test bumps by itself, the game time it lets pass decides whether the
 * next hit counts, because of the second of immunity.
 */
#include "game/modes/healthScript.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/actors/routeGuide.h"
#include "game/modes/bikesTesting.h"

namespace cf::biketest {
namespace {

// With a damage rate of 1 each hit takes a third, so a health of 1 needs 3 hits and a health of 2
// needs 6.
struct HitsCase {
    int level;  // health 1 up to level 5, 2 after
    int hitsToFall;
};

class HitsToFallTest : public BikeTest, public ::testing::WithParamInterface<HitsCase> {};

TEST_P(HitsToFallTest, EachHitTakesAThirdAndTheBikeFallsOnTheLastOne) {
    const HitsCase& c = GetParam();
    playBikes(c.level);
    const float total = enemy(0).totalHealth;
    // All hits but the last: on level 1 that leaves 1 - 2/3 = 1/3, on level 7 it leaves 2 - 5/3 =
    // 1/3.
    hitTimes(0, c.hitsToFall - 1);
    EXPECT_FALSE(enemy(0).isDead);
    EXPECT_GT(enemy(0).currentHealth, 0.f);
    EXPECT_NEAR(obj("Fill0").getComponent<Image>()->fillAmount(), enemy(0).currentHealth / total, 1e-6f);
    EXPECT_NEAR(enemy(0).currentHealth, total - static_cast<float>(c.hitsToFall - 1) / 3.f, 1e-5f);
    bump(0);
    EXPECT_TRUE(enemy(0).isDead);
    // Not compared with exactly zero, since rounding may leave a tiny negative remainder.
    EXPECT_LE(enemy(0).currentHealth, 0.f);
}

// One level from each side of the change in health after level 5.
INSTANTIATE_TEST_SUITE_P(Healths, HitsToFallTest, ::testing::Values(HitsCase{1, 3}, HitsCase{7, 6}));

// The bike run's guide: its markers are the two enemy bikes, its player the player's bike.
TEST_F(BikeTest, TheGuidePointsAtTheRiderToChaseAndAtTheNextOnceHeIsDown) {
    // Level 9 has two enemies with a health of 2, hence the six bumps for each below.
    playBikes(9);
    GameObject& player = GameObject::create("PlayerBike");
    player.transform().setPosition({350.f, 0.f, -60.f});
    player.addComponent<BoxCollider>();
    player.addComponent<Rigidbody>()->setUseGravity(false);
    player.addComponent<VehicleController>()->setPlayerControl(true);
    Text* distance = GameObject::create("GuideDistance").addComponent<Text>();
    auto* guide = GameObject::create("Guide").addComponent<routeGuide>();
    // The order of the markers decides who is chased first.
    guide->markers = {Ref<GameObject>(&enemyObject(0)), Ref<GameObject>(&enemyObject(1))};
    guide->players = {Ref<Transform>(&player.transform())};
    guide->distanceText = Ref<Text>(distance);
    // Compares headings on the ground plane only, ignoring height. A dot product above 0.999
    // allows about 2.6 degrees of error.
    const auto pointsAt = [&](int i) {
        const glm::vec3 d = enemyObject(i).transform().position() - player.transform().position();
        const glm::vec2 to = glm::normalize(glm::vec2(d.x, d.z));
        const glm::vec3 f = guide->transform().forward();
        return glm::dot(glm::vec2(f.x, f.z), to) > 0.999f;
    };
    // The expected label is the ground distance rounded to whole metres: 149.6 gives "150 m".
    const auto metresTo = [&](int i) {
        const glm::vec3 d = enemyObject(i).transform().position() - player.transform().position();
        return std::to_string(std::lround(glm::length(glm::vec2(d.x, d.z)))) + " m";
    };

    frames(2);
    ASSERT_TRUE(guide->guiding());
    EXPECT_EQ(guide->currentMarker(), &enemyObject(0));
    EXPECT_TRUE(pointsAt(0));
    EXPECT_EQ(distance->text, metresTo(0));
    gameSeconds(2.0);
    EXPECT_TRUE(pointsAt(0)) << "it follows the rider as he rides";
    EXPECT_EQ(distance->text, metresTo(0));

    for (int k = 0; k < 6; ++k) {
        if (k == 5) {
            // The last ram: the player's bike rides alongside him for a while first.
            for (int f = 0; f < 30; ++f) {
                // Set again each frame because the rider keeps moving; this holds the player 2
                // units from him for 30 frames.
                player.transform().setPosition(enemyObject(0).transform().position() + glm::vec3(2.f, 0.f, 0.f));
                frames(1);
            }
            EXPECT_EQ(guide->passes(), 0) << "riding with the rider is no pass, though he moves on";
        }
        bump(0);
        // 1.1 seconds outlasts the immunity, so each bump counts. No wait follows the last one, so
        // the checks below see the moment of the fall.
        if (k < 5) gameSeconds(1.1);
    }
    ASSERT_TRUE(enemy(0).isDead);
    // Needs no further frame, because `down()` calls the guide directly.
    EXPECT_EQ(guide->currentMarker(), &enemyObject(1)) << "the fallen rider is let go at once";
    EXPECT_TRUE(enemyObject(0).activeInHierarchy()) << "though he still lies on the field";
    // The guide's heading and label are checked only after a frame has run with the new marker.
    frames(1);
    EXPECT_TRUE(pointsAt(1));
    EXPECT_EQ(distance->text, metresTo(1));
    EXPECT_EQ(guide->passes(), 1) << "a rider down counts as a marker passed (chime and flash)";

    for (int k = 0; k < 6; ++k) {
        bump(1);
        if (k < 5) gameSeconds(1.1);
    }
    ASSERT_TRUE(enemy(1).isDead);
    frames(1);
    EXPECT_EQ(guide->currentMarker(), nullptr);
    EXPECT_FALSE(guide->guiding()) << "nobody left to chase";
}

TEST_F(BikeTest, AHitShakesThePhoneAndPlaysTheTaskSound) {
    playBikes(1);
    // The vibration count is shared by the whole program, so only its increase is checked.
    const int before = Handheld::vibrationCount();
    bump(0);
    EXPECT_EQ(Handheld::vibrationCount(), before + 1);
    EXPECT_TRUE(obj("STask").getComponent<AudioSource>()->isPlaying());
}

TEST_F(BikeTest, TwoHitsWithinASecondCountOnce) {
    playBikes(1);
    bump(0);
    EXPECT_TRUE(enemy(0).immune());
    // The second bump falls 0.9 seconds into the immunity and is ignored. It does not restart the
    // clock either: 0.2 seconds later, at 1.1 in all, the bike can be hit again.
    gameSeconds(0.9);
    bump(0);
    EXPECT_NEAR(enemy(0).currentHealth, 2.f / 3.f, 1e-6f);
    gameSeconds(0.2);
    EXPECT_FALSE(enemy(0).immune()) << "immunity lasts a second";
    bump(0);
    EXPECT_NEAR(enemy(0).currentHealth, 1.f / 3.f, 1e-6f);
}

TEST_F(BikeTest, OnlyHitsFromThePlayersLayerCount) {
    playBikes(1);
    // Includes 8 and 10, the neighbours of the layer that counts, to catch a test for a range
    // instead of equality.
    for (int layer : {0, 8, 10}) bump(0, layer);
    EXPECT_FLOAT_EQ(enemy(0).currentHealth, 1.f);
    // A refused hit must not start the immunity, or it would shield the bike from the next real
    // one.
    EXPECT_FALSE(enemy(0).immune());
}

TEST_F(BikeTest, ADownedBikeStopsFallsHidesItsBarAndTakesNoMoreHits) {
    playBikes(2);
    hitTimes(0, 2);
    bump(0);
    ASSERT_TRUE(enemy(0).isDead);
    EXPECT_FALSE(follower(0).isMoving());
    EXPECT_TRUE(falling(0));
    EXPECT_FALSE(obj("Bar0").activeSelf()) << "the whole bar goes";
    EXPECT_TRUE(obj("Bar1").activeSelf());
    const glm::vec3 at = enemyObject(0).transform().position();
    // Long enough for the immunity to run out too, so the bump below is refused because the bike
    // is dead and not because it is immune.
    gameSeconds(1.2);
    EXPECT_EQ(enemyObject(0).transform().position(), at);
    const float left = enemy(0).currentHealth;
    const int shakes = Handheld::vibrationCount();
    bump(0);
    EXPECT_EQ(enemy(0).currentHealth, left);
    EXPECT_EQ(Handheld::vibrationCount(), shakes);
    EXPECT_EQ(controllerBikes::instance->enemiesDown(), 1) << "counted once";
}

TEST_F(BikeTest, ABikeWithoutAHealthBarStillFalls) {
    playBikes(1);
    enemy(0).hp_bar = Ref<Image>();
    hitTimes(0, 3);
    EXPECT_TRUE(enemy(0).isDead);
    // Without the reference there is no path to the bar's parents, so the bar stays shown while
    // the fall and the count go on as usual.
    EXPECT_TRUE(obj("Bar0").activeSelf());
    EXPECT_EQ(counter(), "1/1");
}

TEST_F(BikeTest, ARealRamFromThePlayersBikeCountsAsAHit) {
    playBikes(1);
    // The target is halted so that the ram meets it where it was aimed.
    follower(0).stop();
    const glm::vec3 at = enemyObject(0).transform().position();
    GameObject& ram = GameObject::create("PlayerBike");
    ram.setLayer(healthScript::kHitLayer);
    ram.transform().setPosition(at + glm::vec3(0, 0, -6));
    ram.addComponent<BoxCollider>();
    auto* body = ram.addComponent<Rigidbody>();
    body->setUseGravity(false);
    // From 6 units away at 12 units a second the ram arrives within half a second. The immunity
    // then outlasts the rest of the simulated second, so repeated contacts still cost only one
    // third.
    body->setVelocity({0, 0, 12});
    gameSeconds(1.0);
    EXPECT_NEAR(enemy(0).currentHealth, 2.f / 3.f, 1e-6f);
}

TEST_F(BikeTest, EachBikeGetsOneRandomColourOnItsRiderBodyAndWheelRims) {
    playBikes(9);
    // The slot matters: rider and body are coloured in slot 0, the wheels in slot 2.
    auto colourOf = [&](const std::string& part, int slot) {
        return obj(part).getComponent<MeshRenderer>()->materials[static_cast<size_t>(slot)]->color;
    };
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i);
        SCOPED_TRACE(n);
        const Color c = colourOf("Body" + n, 0);
        for (float channel : {c.r, c.g, c.b}) {
            EXPECT_GE(channel, 0.f);
            EXPECT_LE(channel, 0.999f);
        }
        EXPECT_EQ(c.a, 1.f);
        EXPECT_EQ(colourOf("Rider" + n, 0), c);
        EXPECT_EQ(colourOf("WheelA" + n, 2), c);
        EXPECT_EQ(colourOf("WheelB" + n, 2), c);
        EXPECT_EQ(colourOf("Body" + n, 1), Color(0.9f, 0.9f, 0.9f)) << "other slots keep theirs";
        EXPECT_EQ(colourOf("WheelA" + n, 0), Color(0, 0, 0));
    }
    // Each bike draws its own three random channels, so a match is possible but vanishingly
    // unlikely.
    EXPECT_NE(colourOf("Body0", 0), colourOf("Body1", 0));
}

TEST_F(BikeTest, ColouringLeavesSharedMaterialsAloneAndSkipsPartsItCannotColour) {
    playBikes(1);
    healthScript& h = enemy(0);
    MeshRenderer& body = *obj("Body0").getComponent<MeshRenderer>();
    const MaterialRef shared = std::make_shared<Material>();
    // Stands for a material that another bike also uses: colouring must replace it in this
    // renderer and leave the original white.
    body.materials[0] = shared;
    h.meshBodyToColor(&obj("Body0").transform(), 0, Color(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(body.materials[0]->color, Color(0.5f, 0.25f, 0.125f));
    EXPECT_EQ(shared->color, Color::white()) << "the renderer got its own copy";

    h.meshBodyToColor(&obj("Enemy1").transform(), 0, Color::red());  // no renderer: nothing happens
    auto log = Log::capture();
    // The body has slots 0 and 1, so 2 is the first index out of range: it is logged and no slot
    // is added.
    h.meshBodyToColor(&obj("Body0").transform(), 2, Color::red());
    EXPECT_TRUE(log.contains("E healthScript: Body0 has no material 2 to colour (it has 2)"));
    EXPECT_EQ(body.materials.size(), 2u);
}

}  // namespace
}  // namespace cf::biketest
