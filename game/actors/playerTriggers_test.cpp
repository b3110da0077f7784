/*
 * Walks a player through the trigger volumes of a small scene and checks the rules for water, the
 * tool, dialogue, portals and the IK pass. The fixture registers the component types, begin loads
 * the level and starts play, and stepTo places the walker in a volume and runs frames until the
 * contact is noticed. Delayed outcomes are then reached by letting game time pass. Positions in
 * the scene text are far enough apart that one step touches one volume, and the expected numbers
 * in the tests come from them.
 */
#include "game/actors/playerTriggers.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/motion/Animator.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/ui/Text.h"
#include "game/actors/GenericIks.h"
#include "game/actors/portalScript.h"
#include "game/actors/portalsPlayer.h"
#include "game/actors/registerActorTypes.h"
#include "game/missions/missionFeedback.h"
#include "game/play/playTesting.h"

namespace cf {
namespace {

// The walker of a level with the volumes it can step into, all from a scene file: the tool, a
// pool, a dialogue spot, a portal pair and the level's tool object with its sound.
const char* const kWalkerObjects = R"(,
  { "id": "walker", "name": "Walker", "position": [0, 1.05, 0], "components": [
      { "type": "CharacterController" }, { "type": "Animator" },
      { "type": "playerTriggers", "vacuumOBJ": { "ref": "vacuum" } },
      { "type": "portalsPlayer" } ],
    "children": [ { "id": "ik", "name": "Hands", "components": [ { "type": "GenericIks",
        "animator": { "ref": "walker", "component": "Animator" },
        "leftHandIK": { "ref": "grip" }, "HEAD_IK": { "ref": "lookHere" } } ] } ] },
  { "id": "vacuum", "name": "Vacuum", "components": [
      { "type": "Animator", "enabled": false },
      { "type": "AudioSource", "clip": "sounds/effect.wav", "playOnAwake": false } ] },
  { "id": "grip", "name": "Grip", "position": [0.4, 1.2, 0.5], "rotation": [0, 90, 0] },
  { "id": "lookHere", "name": "LookHere", "position": [0, 1.7, 6] },
  { "name": "Tool", "tag": "Weapon", "position": [20, 1, 0], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] } ] },
  { "name": "Pool", "tag": "water", "position": [-20, 1, 0], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] } ] },
  { "name": "Chat", "tag": "assignC", "position": [0, 1, 20], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] } ] },
  { "id": "portalA", "name": "PortalA", "position": [0, 1, -20], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] } ] },
  { "id": "portalB", "name": "PortalB", "position": [30, 1, 30], "rotation": [0, 90, 0], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] } ] },
  { "id": "wetPortal", "name": "WetPortal", "tag": "water", "position": [-30, 1, -30], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2] } ] },
  { "name": "Portals", "components": [ { "type": "portalScript",
      "listFirst": [ { "ref": "portalA" } ], "listSecond": [ { "ref": "portalB" } ] } ] })";

class WalkerRulesTest : public playtest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // Registration has to come before begin, because the scene text refers to the components
        // by type name.
        physics::registerTypes();
        motion::registerTypes();
        registerActorTypes();
        // Input state is shared between tests, so each one starts from a clean slate.
        Input::reset();
    }
    void begin(int level = 1) {
        loadLevel(level, kWalkerObjects);
        ui().OK_gameplayStart();
        frames(2);
    }
    GameObject& walker() { return obj("Walker"); }
    // Puts the walker down at `where` and lets a physics step notice it.
    void stepTo(glm::vec3 where) {
        walker().transform().setPosition(where);
        frames(3);
    }
};

TEST_F(WalkerRulesTest, WaterFailsTheLevelWithTheDrowningPanelOnceOnly) {
    begin();
    // Capturing starts after the level is loaded, so lines from the loading are not among those
    // counted below.
    Log::Capture log;
    stepTo({-20, 1, 0});
    EXPECT_TRUE(log.contains("I entered     Pool"));
    EXPECT_FALSE(gameController::GamePlayOver) << "not at once";
    // Leaving the pool is what makes the next step count as a new entry, since entering is
    // reported once and not while the walker stays inside.
    stepTo({0, 1.05f, 0});
    stepTo({-20, 1, 0});  // a second fall before the first one lands
    // Longer than the 0.12 second drowning delay, so the fall has taken effect by now.
    gameSeconds(0.15);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 2);
    EXPECT_EQ(text("TextFailedMessage"), "Player is drowned !");
    // Failing the level slows game time to a thousandth of its speed.
    EXPECT_NEAR(Time::timeScale(), 0.001f, 1e-6f);
    gameSeconds(0.1);
    int fails = 0;
    // Whole lines are compared, with the "I " that info messages carry in the capture, so a longer
    // message containing the word is not counted.
    for (const std::string& l : log.lines()) fails += l == "I failed";
    EXPECT_EQ(fails, 1);
}

TEST_F(WalkerRulesTest, TheToolPassesTheLevelSevenSecondsLaterWithItsSoundLooping) {
    begin();
    stepTo({20, 1, 0});
    EXPECT_FALSE(obj("Tool").activeSelf());
    // The scene gives the tool object a sound that does not play on awake and an animator that is
    // disabled, so the states checked here come from the pickup.
    auto* sound = obj("Vacuum").getComponent<AudioSource>();
    EXPECT_TRUE(sound->loop());
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(obj("Vacuum").getComponent<Animator>()->enabled());
    // The pass is due 7 seconds after the pickup: 6.9 must still be too early, and 7.1 in total
    // must be enough.
    gameSeconds(6.9);
    EXPECT_FALSE(gameController::GamePlayOver);
    gameSeconds(0.2);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(activePanel(), 1);
}

TEST_F(WalkerRulesTest, ADialogueSpotAsksForTheBannerAndOtherTagsDoNothing) {
    begin();
    GameObject& bar = GameObject::create("Bar");
    bar.setActive(false);
    GameObject& dialogues = GameObject::create("Dialogues");
    GameObject::create("Level1Line", &dialogues.transform());
    GameObject& host = GameObject::create("Effects");
    // The host is inactive while the component is added and its references are filled in, so it
    // first becomes active with a bar and a dialogue parent in place.
    host.setActive(false);
    auto* effects = host.addComponent<missionFeedback>();
    effects->bar = &bar;
    effects->parentSimpleDialouges = &dialogues.transform();
    host.setActive(true);

    stepTo({0, 1, 20});
    gameSeconds(0.1);
    EXPECT_TRUE(bar.activeSelf());
    // Unlike the tool and the water, a dialogue spot does not end the level.
    EXPECT_FALSE(gameController::GamePlayOver);
}

TEST_F(WalkerRulesTest, TheHandsAndHeadGoToTheirTargetsInTheIkPass) {
    begin();
    frames(1);
    // Kept as a reference, so the checks after the second frame read the animator's goals as they
    // stand then.
    const Animator& a = *walker().getComponent<Animator>();
    const Animator::Goal& hand = a.ikGoal(AvatarIKGoal::LeftHand);
    EXPECT_FLOAT_EQ(hand.positionWeight, 1.f);
    EXPECT_FLOAT_EQ(hand.rotationWeight, 1.f);
    EXPECT_NEAR(glm::distance(hand.position, glm::vec3(0.4f, 1.2f, 0.5f)), 0.f, 1e-5f);
    // For unit quaternions a dot product of 1 means the same rotation, here the grip's quarter
    // turn about y.
    EXPECT_NEAR(glm::dot(hand.rotation, obj("Grip").transform().rotation()), 1.f, 1e-5f);
    EXPECT_FLOAT_EQ(a.lookAtWeight(), 1.f);
    EXPECT_EQ(a.lookAtPosition(), glm::vec3(0, 1.7f, 6));
    EXPECT_FLOAT_EQ(a.ikGoal(AvatarIKGoal::RightFoot).positionWeight, 0.f) << "no target, no goal";

    // With doNow off the hand goal is no longer refreshed, so it keeps the grip's old position
    // although the grip has moved to (5, 5, 5).
    obj("Hands").getComponent<GenericIks>()->doNow = false;
    obj("Grip").transform().setPosition({5, 5, 5});
    frames(1);
    EXPECT_NEAR(glm::distance(a.ikGoal(AvatarIKGoal::LeftHand).position, glm::vec3(0.4f, 1.2f, 0.5f)), 0.f, 1e-5f);
}

TEST_F(WalkerRulesTest, APortalSendsTheWalkerInFrontOfItsPartnerAndRestsForThreeSeconds) {
    begin();
    stepTo({0, 1, -20});
    const glm::vec3 landed = walker().transform().position();
    // The partner stands at (30, 1, 30) and is turned 90 degrees about y, so its forward is +x and
    // one unit along it gives x = 31.
    EXPECT_NEAR(glm::distance(landed, glm::vec3(31, 1, 30)), 0.f, 1e-4f) << "1 unit along the partner's forward";
    frames(10);
    EXPECT_NEAR(glm::distance(walker().transform().position(), landed), 0.f, 1e-4f)
        << "landing inside the partner's volume does not send it back";
    EXPECT_TRUE(walker().getComponent<portalsPlayer>()->coolingDown());

    // The walker stays exactly where it was put, which shows that a portal is ignored during the
    // rest.
    stepTo({30, 1, 30});  // into the partner during the rest
    EXPECT_NEAR(glm::distance(walker().transform().position(), glm::vec3(30, 1, 30)), 0.f, 1e-4f);
    // Steps out of the volume before waiting, so that the later step back in is a fresh entry.
    stepTo({0, 1.05f, 0});
    gameSeconds(3.0);
    EXPECT_FALSE(walker().getComponent<portalsPlayer>()->coolingDown());
    stepTo({30, 1, 30});
    // The first portal has no rotation, so its forward is +z and one unit from z -20 gives -19.
    EXPECT_NEAR(glm::distance(walker().transform().position(), glm::vec3(0, 1, -19)), 0.f, 1e-4f)
        << "back through B to one unit in front of A";
}

TEST_F(WalkerRulesTest, WaterWithoutAPartnerStillDrownsThroughThePortalRules) {
    begin();
    // With the usual trigger rules gone, the drowning can only come from the portal component. The
    // frame that follows lets the removal take effect before the walker meets the water.
    walker().getComponent<playerTriggers>()->setEnabled(false);
    GameObject::destroy(*walker().getComponent<playerTriggers>());
    frames(1);
    // This volume has the water tag but stands in neither portal list, so it has no partner to
    // send the walker to.
    stepTo({-30, 1, -30});
    gameSeconds(0.15);
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_EQ(text("TextFailedMessage"), "Player is drowned !");
}

TEST_F(WalkerRulesTest, FindAnotherPairsBothWaysAndASecondRegistryRemovesItself) {
    begin();
    portalScript& portals = *portalScript::instance;
    Transform& a = obj("PortalA").transform();
    Transform& b = obj("PortalB").transform();
    Transform& stray = obj("WetPortal").transform();
    EXPECT_EQ(portals.findAnother(&a), &b);
    EXPECT_EQ(portals.findAnother(&b), &a);
    EXPECT_EQ(portals.findAnother(&stray), nullptr);
    EXPECT_EQ(portals.findAnother(nullptr), nullptr);
    portals.listFirst.push_back(&stray);  // no partner entry: not a pair
    // The first list now has two entries and the second has one, so only index 0 forms a pair and
    // the stray at index 1 is not considered.
    EXPECT_EQ(portals.findAnother(&stray), nullptr);

    GameObject& second = GameObject::create("MorePortals");
    second.addComponent<portalScript>();
    // The frame gives the second registry time to find the first one in place and destroy its own
    // object.
    frames(1);
    EXPECT_EQ(portalScript::instance.get(), &portals);
    EXPECT_TRUE(GameObject::findAllByName("MorePortals", true).empty());
}

}  // namespace
}  // namespace cf
