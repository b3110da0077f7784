// The fire mode's shipped content, played in-process: the city and the ten fire levels of the
// gameplay scene. Each level is driven through by putting the current walker or vehicle onto
// each marker in turn, then the fire is fought through the fire phase's own buttons.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "app/registerTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/motion/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/vehicle/VehicleAIDriver.h"
#include "engine/vehicle/VehicleController.h"
#include "game/actors/portalScript.h"
#include "game/missions/citizenWanders.h"
#include "game/missions/footsteps_agent.h"
#include "game/missions/fireEngineLevelScript.h"
#include "game/missions/fireEngineMission.h"
#include "game/modes/firePhase.h"
#include "game/modes/extinguisherControls.h"
#include "game/play/gameController.h"
#include "game/play/fuelHandling.h"
#include "game/play/gameUIController.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"
#include "game/progress/gameGlobals.h"

namespace cf {
namespace {

class FireScenes : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::open(data_.path());
        Paths::setAssetsDir(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets");
        registerAllTypes();
        engine.addSystem(std::make_unique<AudioSystem>());
    }
    void TearDown() override { PlayerPrefs::close(); }

    void load(int level, const std::string& scene = "scenes/3_gameplay_fire.json") {
        playerProgress::setCurrentLevel(1, level);
        playerProgress::setOpenLevels(level);
        playerProgress::setCash(100);
        engine.scenes().loadSceneFileNow(scene);
        frames(3);
    }
    // Confirms the objective through its button: the level plays at time scale 1.
    void play(int level) {
        load(level);
        click("ObjectiveOK");
        frames(2);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.f / 60.f);
    }
    void gameSeconds(double s) {
        const double target = Time::timeAsDouble() + s;
        for (int guard = 0; Time::timeAsDouble() < target - 1e-9 && guard < 100000; ++guard) engine.tick(1.f / 60.f);
    }

    GameObject& obj(const std::string& name) {
        GameObject* go = nullptr;
        for (GameObject* g : GameObject::findAllByName(name, true)) go = g;
        if (go == nullptr) ADD_FAILURE() << "no object " << name;
        return *go;
    }
    bool shown(const std::string& name) { return obj(name).activeInHierarchy(); }
    void click(const std::string& name) { obj(name).getComponent<Button>()->onClick.invoke(); }
    void press(const std::string& name) { obj(name).getComponent<PointerEvents>()->onPointerDown.invoke(); }
    void release(const std::string& name) { obj(name).getComponent<PointerEvents>()->onPointerUp.invoke(); }

    fireEngineMission& flow() { return *fireEngineMission::instance; }
    fireEngineLevelScript& script() { return *flow().currentScript(); }
    GameObject& walker(int i) { return flow().players_->getChild(i)->gameObject(); }
    GameObject& vehicle(int i) { return flow().vehicles_->getChild(i)->gameObject(); }

    void putWalker(int i, glm::vec3 at) { walker(i).transform().setPosition({at.x, 1.0f, at.z}); }
    void putVehicle(int i, glm::vec3 at) {
        GameObject& v = vehicle(i);
        auto* body = v.getComponent<Rigidbody>();
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
        body->movePosition({at.x, 1.2f, at.z});
        v.transform().setPosition({at.x, 1.2f, at.z});
    }

    // Plays the mission's legs: each marker reached in turn, cutscenes waited out. Returns the
    // on-foot distances seen at the start of each walk (from the walker to its marker).
    std::vector<float> driveThrough() {
        std::vector<float> walks;
        int lastLeg = -1;
        for (int guard = 0; guard < 400 && !shown("FireScene"); ++guard) {
            if (script().completed()) {
                gameSeconds(0.25);
                continue;
            }
            const flowSh& leg = script().transitions[static_cast<std::size_t>(script().currentLeg())];
            const bool onFoot = leg.plyState == gstate::player;
            GameObject& marker = obj(onFoot ? "TriggerPlayer" : "TriggerVehicle");
            if (leg.tType == taskType::none || !marker.activeSelf()) {  // nothing to reach, or a cutscene
                gameSeconds(0.5);
                continue;
            }
            const glm::vec3 at = marker.transform().position();
            if (onFoot) {
                if (script().currentLeg() != lastLeg) {
                    const glm::vec3 from = walker(leg.playerIndex).transform().position();
                    walks.push_back(glm::distance(glm::vec2(from.x, from.z), glm::vec2(at.x, at.z)));
                }
                putWalker(leg.playerIndex, at);
            } else {
                putVehicle(leg.playerIndex, at);
            }
            lastLeg = script().currentLeg();
            gameSeconds(3.2);
        }
        return walks;
    }

    // Fights the fire with the two nozzles: spray with one until it is empty, switch to the
    // other and pump the empty one full again meanwhile.
    void fightFire() {
        click("FireOK");
        extinguisherControls& c = *firePhase::instance->fire_cont;
        int nozzle = 0;
        press("Spray0");
        for (int f = 0; f < 60 * 240 && !gameController::GamePlayOver; ++f) {
            if (c.empty(nozzle)) {
                release("Spray" + std::to_string(nozzle));
                nozzle = 1 - nozzle;
                if (!c.empty(nozzle)) press("Spray" + std::to_string(nozzle));
            }
            const int other = 1 - nozzle;
            if (c.empty(other)) click("Refill" + std::to_string(other));
            if (c.empty(nozzle) && !c.empty(other)) {
                nozzle = other;
                press("Spray" + std::to_string(nozzle));
            }
            frames(1);
        }
    }

    testing::TempDir data_;
    Engine engine;
};

struct LevelCase {
    int level;
    int cashAfter;  // 100 before, plus the level's reward
};

class FireLevelPlay : public FireScenes, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(FireLevelPlay, TheMissionLeadsToTheFireAndPuttingItOutPassesTheLevel) {
    const LevelCase& c = GetParam();
    auto log = Log::capture();
    play(c.level);
    ASSERT_TRUE(fireEngineMission::instance);
    ASSERT_NE(flow().currentScript(), nullptr);
    const std::vector<float> walks = driveThrough();
    ASSERT_TRUE(shown("FireScene")) << "the mission never reached the fire";
    for (float w : walks) EXPECT_LT(w, 25.f) << "an on-foot leg is too long";
    EXPECT_FALSE(shown("DrivingControls"));
    EXPECT_FALSE(shown("OnFootControls"));
    EXPECT_TRUE(obj("Fuel").getComponent<fuelHandling>()->pause) << "the fuel gauge drains on through the fire";
    EXPECT_FALSE(gameController::GamePlayOver) << "the level ended before the fire phase";

    fightFire();
    EXPECT_TRUE(gameController::GamePlayOver);
    EXPECT_TRUE(shown("PassPanel"));
    EXPECT_FALSE(shown("FireUI")) << "the fire's buttons are put away from the frame the fire goes out";
    EXPECT_FALSE(shown("FailPanel"));
    EXPECT_LE(obj("FireBar").getComponent<Image>()->fillAmount(), extinguisherControls::kPassAtOrBelow);
    EXPECT_EQ(playerProgress::getOpenLevels(), c.level + 1);
    EXPECT_EQ(playerProgress::getCash(), c.cashAfter);
    for (const std::string& line : log.lines()) EXPECT_FALSE(line.starts_with("E ")) << line;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, FireLevelPlay,
                         ::testing::Values(LevelCase{1, 400}, LevelCase{2, 500}, LevelCase{3, 600}, LevelCase{4, 700},
                                           LevelCase{5, 800}, LevelCase{6, 900}, LevelCase{7, 1000},
                                           LevelCase{8, 1100}, LevelCase{9, 1200}, LevelCase{10, 1300}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// Level 100 opens with a drive: the fire engine drives itself through the check gates to the
// finish line, stops there, and the objective opens 2.5 s later.
// An emptied nozzle shows how full its refill is on its spray button, over the button's SPRAY
// label: each in its own part of the button, so both read while the extinguisher refills.
TEST_F(FireScenes, ARefillingSprayButtonShowsItsPercentageClearOfItsLabel) {
    play(1);
    driveThrough();
    ASSERT_TRUE(shown("FireScene"));
    click("FireOK");
    extinguisherControls& c = *firePhase::instance->fire_cont;
    c.fBar_reduceRate = c.fBar_IncRate = 0.f;  // a fire that holds: the nozzle can run dry first
    press("Spray0");
    for (int f = 0; f < 60 * 60 && !c.empty(0) && !gameController::GamePlayOver; ++f) frames(1);
    release("Spray0");
    ASSERT_TRUE(c.empty(0)) << "the first nozzle never ran dry: " << c.sprayedSeconds(0) << " s sprayed";
    for (int tap = 0; tap < 3; ++tap) click("Refill0");
    ASSERT_TRUE(shown("Percent0"));
    const Text* percent = obj("Percent0").getComponent<Text>();
    ASSERT_NE(percent, nullptr) << "the percentage is a text of its own";
    EXPECT_NE(percent->text, "0%") << "it climbs with the refill taps";
    const glm::vec2 screen = Screen::size();
    const UiRect button = ui::screenRectOf(obj("Spray0"), screen);
    const UiRect figure = ui::screenRectOf(obj("Percent0"), screen);
    const UiRect label = ui::screenRectOf(obj("SprayLabel0"), screen);
    for (const UiRect* r : {&figure, &label}) {
        EXPECT_GE(r->min.x, button.min.x);
        EXPECT_LE(r->max.x, button.max.x);
        EXPECT_GE(r->min.y, button.min.y);
        EXPECT_LE(r->max.y, button.max.y) << "inside the button";
    }
    const bool apart = figure.max.y <= label.min.y || label.max.y <= figure.min.y ||
                       figure.max.x <= label.min.x || label.max.x <= figure.min.x;
    EXPECT_TRUE(apart) << "percentage " << figure.min.y << ".." << figure.max.y << ", label " << label.min.y << ".."
                       << label.max.y;
}

TEST_F(FireScenes, OpeningDriveStopsAtTheFinishAndThenOpensTheObjective) {
    gameGlobals::startCutscene1 = false;
    auto log = Log::capture();
    load(100, "scenes/opening_drive.json");
    EXPECT_FALSE(shown("ObjectivePanel")) << "the objective waits for the drive";
    EXPECT_TRUE(shown("OpeningCutscene"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);

    GameObject& engine = obj("FireEngine");
    auto* body = engine.getComponent<Rigidbody>();
    auto* car = engine.getComponent<VehicleController>();
    const glm::vec3 from = engine.transform().position();
    for (int f = 0; f < 60 * 60 && !body->isKinematic(); ++f) frames(1);
    ASSERT_TRUE(body->isKinematic()) << "the engine never reached the finish line";
    const glm::vec3 stopped = engine.transform().position();
    EXPECT_GT(stopped.z - from.z, 150.f);
    EXPECT_FALSE(obj("CheckA").activeSelf()) << "a passed gate stays up";
    EXPECT_FALSE(obj("CheckB").activeSelf()) << "a passed gate stays up";
    EXPECT_TRUE(obj("FinishLine").activeSelf());
    EXPECT_FALSE(engine.getComponent<VehicleAIDriver>()->enabled());
    EXPECT_FALSE(car->playerControlled);
    EXPECT_FLOAT_EQ(car->brakeTorque, 100000.f);

    gameSeconds(2.4);
    EXPECT_FALSE(shown("ObjectivePanel")) << "opened before 2.5 s";
    for (int f = 0; f < 30 && !shown("ObjectivePanel"); ++f) frames(1);
    EXPECT_TRUE(shown("ObjectivePanel"));
    EXPECT_FALSE(shown("OpeningCutscene"));
    EXPECT_TRUE(gameGlobals::startCutscene1);
    EXPECT_LT(glm::distance(engine.transform().position(), stopped), 0.05f) << "the engine rolled on";

    click("ObjectiveOK");
    frames(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(shown("ObjectivePanel"));
    for (const std::string& line : log.lines()) EXPECT_FALSE(line.starts_with("E ")) << line;
}

// The city's vehicles wear wheels on the vehicle package's wheels: each sits on its axle mount,
// hangs below it on the suspension, keeps its axle across the vehicle and rolls forward while the
// vehicle drives; none of them is something to collide with.
class VehicleWheels : public FireScenes, public ::testing::WithParamInterface<const char*> {};

TEST_P(VehicleWheels, RollWithTheVehiclePackagesWheels) {
    play(1);
    GameObject& vehicle = obj(GetParam());
    auto* car = vehicle.getComponent<VehicleController>();
    ASSERT_EQ(car->wheelVisuals.size(), car->wheelPositions.size());
    std::vector<Transform*> tires;
    for (const Ref<Transform>& t : car->wheelVisuals) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->gameObject().getComponentInChildren<Collider>(true), nullptr) << t->gameObject().name();
        tires.push_back(t.get());
    }
    // Parked vehicles are held; take the hold off and drive as a driver would.
    vehicle.getComponent<Rigidbody>()->setIsKinematic(false);
    car->brakeInput = 0.f;
    car->startEngine();
    car->setInputs(1.f, 0.f);
    const Transform& body = vehicle.transform();
    std::vector<int> forward(tires.size(), 0), backward(tires.size(), 0);
    std::vector<glm::vec3> lastForward(tires.size());
    for (std::size_t i = 0; i < tires.size(); ++i) lastForward[i] = tires[i]->forward();
    for (int f = 0; f < 60 * 2; ++f) {
        frames(1);
        const bool rolling = car->speed() > 8.f;
        for (std::size_t i = 0; i < tires.size(); ++i) {
            const glm::vec3 mount = car->wheelPositions[i];
            const glm::vec3 at = body.inverseTransformPoint(tires[i]->position());
            EXPECT_NEAR(at.x, mount.x, 0.05f) << "wheel " << i << " frame " << f;
            EXPECT_NEAR(at.z, mount.z, 0.1f) << "wheel " << i << " frame " << f;
            EXPECT_LE(at.y, mount.y + 0.01f) << "wheel " << i << " frame " << f;
            EXPECT_GE(at.y, mount.y - car->suspensionRestLength - 0.05f) << "wheel " << i << " frame " << f;
            EXPECT_GT(std::abs(glm::dot(tires[i]->right(), body.right())), 0.99f) << "wheel " << i << " frame " << f;
            // Rolling forwards, a tire's front turns down: its new forward leans away from
            // the old one towards the ground, about its own axle.
            if (rolling) {
                const float turn = glm::dot(glm::cross(lastForward[i], tires[i]->forward()), tires[i]->right());
                if (turn > 0.01f) ++forward[i];
                if (turn < -0.01f) ++backward[i];
            }
            lastForward[i] = tires[i]->forward();
        }
    }
    EXPECT_GT(car->speed(), 8.f) << "the vehicle did not get going";
    for (std::size_t i = 0; i < tires.size(); ++i) {
        EXPECT_GT(forward[i], 20) << "wheel " << i << " hardly turned while the vehicle drove";
        EXPECT_EQ(backward[i], 0) << "wheel " << i << " turned backwards while the vehicle drove forwards";
    }
}

INSTANTIATE_TEST_SUITE_P(CityVehicles, VehicleWheels, ::testing::Values("FireEngine", "ChiefCar"));

// Level 1 starts in the station's bay facing the door: it swings open on its hinge, out into
// the yard and to the side, so neither the way out nor the camera's view past the walker is
// blocked by the leaf.
TEST_F(FireScenes, TheStationDoorSwingsOutOfTheWayOut) {
    Log::Capture log;
    play(1);
    // Every level that starts in the bay has its own door; level 1's is the one in the world.
    GameObject* shown = nullptr;
    for (GameObject* d : GameObject::findAllByName("StationDoor", false)) shown = d;
    ASSERT_NE(shown, nullptr);
    GameObject& door = *shown;
    ASSERT_EQ(door.transform().childCount(), 1) << "the door's origin is its hinge, the leaf its child";
    const Transform& leaf = *door.transform().getChild(0);
    const glm::vec3 walkerAt = walker(0).transform().position();
    const glm::vec3 hinge = door.transform().position();
    ASSERT_LT(hinge.z, walkerAt.z) << "the door is ahead of the walker, to the south";
    EXPECT_NEAR(leaf.position().x, walkerAt.x, 0.2f) << "shut, the leaf fills the doorway";
    for (int k = 0; k < 40 && !log.contains("I DoorSwitch"); ++k) gameSeconds(0.5);
    gameSeconds(2.0);
    // The leaf's middle and its far edge, 2.6 m from the hinge.
    const glm::vec3 middle = leaf.position(), edge = hinge + (middle - hinge) * 2.f;
    EXPECT_LT(std::max(middle.z, edge.z), hinge.z - 1.f) << "it opens outwards, away from the walker and the camera";
    EXPECT_GT(std::min(middle.x, edge.x), walkerAt.x + 0.8f) << "and to the side of the doorway";
}

// Two buildings of a block stand 4 to 10 m apart: room for an engine's nose, not to turn round.
// Every such gap is closed where it meets the pavement, at bumper height.
TEST_F(FireScenes, NoAlleyBetweenTwoBuildingsLetsAVehicleIn) {
    load(1);
    int gaps = 0;
    for (Transform* blockAt : obj("Blocks").transform().children()) {
        const GameObject* block = &blockAt->gameObject();
        std::vector<const Transform*> houses;
        for (Transform* part : block->transform().children())
            if (part->gameObject().name().size() == 10 && part->gameObject().name().starts_with("Building"))
                houses.push_back(part);
        for (const Transform* a : houses)
            for (const Transform* b : houses) {
                const glm::vec3 pa = a->position(), pb = b->position(), sa = a->localScale(), sb = b->localScale();
                // b east of a in the same row: the gap runs north-south between them.
                if (pb.x <= pa.x || std::abs(pb.z - pa.z) > 1.f) continue;
                const float lo = pa.x + sa.x / 2, hi = pb.x - sb.x / 2;
                const float front = std::min(pa.z - sa.z / 2, pb.z - sb.z / 2), back = std::max(pa.z + sa.z / 2, pb.z + sb.z / 2);
                // From the pavement on the side away from the block's middle, into the gap.
                const bool south = pa.z < block->transform().position().z;
                const glm::vec3 from{(lo + hi) / 2, 0.8f, south ? front - 1.f : back + 1.f};
                const glm::vec3 into{0.f, 0.f, south ? 1.f : -1.f};
                RaycastHit hit;
                ++gaps;
                // The hedge stands at the shallower building's front: the deeper one's leaves a nook.
                const float nook = south ? std::max(pa.z - sa.z / 2, pb.z - sb.z / 2) - front
                                         : back - std::min(pa.z + sa.z / 2, pb.z + sb.z / 2);
                EXPECT_TRUE(Physics::raycast(from, into, hit, 12.f, ~0, QueryTriggers::Ignore) &&
                            hit.distance < 1.f + nook + 0.1f)
                    << block->name() << ": the alley between " << a->gameObject().name() << " and " << b->gameObject().name()
                    << " at x " << from.x << " is open";
            }
    }
    EXPECT_GT(gaps, 40) << "the city's blocks should have many neighbouring buildings";
}

// Degrees a limb is turned from hanging straight.
float swungBy(const Transform& limb) {
    const glm::vec3 down = limb.localRotation() * glm::vec3(0, -1, 0);
    return glm::degrees(std::acos(std::clamp(-down.y, -1.f, 1.f)));
}

TEST_F(FireScenes, PedestriansSwingTheirLegsAsTheyWalkAndTheWaitingFirefighterStandsStill) {
    play(1);
    gameSeconds(2.0);  // the pedestrians are under way
    std::vector<GameObject*> people;
    for (int i = 0;; ++i) {
        GameObject* p = GameObject::find("Pedestrian" + std::to_string(i));
        if (p == nullptr) break;
        people.push_back(p);
    }
    ASSERT_GE(people.size(), 3u);
    const auto legOf = [](GameObject& who, const char* name) -> Transform& {
        for (Transform* t : who.transform().children())
            if (t->gameObject().name() == name) return *t;
        ADD_FAILURE() << who.name() << " has no " << name;
        return who.transform();
    };
    std::vector<float> widest(people.size(), 0.f);
    float walkerWidest = 0.f;
    for (int f = 0; f < 90; ++f) {
        frames(1);
        for (size_t i = 0; i < people.size(); ++i) {
            const float l = swungBy(legOf(*people[i], "LegL")), r = swungBy(legOf(*people[i], "LegR"));
            EXPECT_NEAR(l, r, 0.5f) << people[i]->name() << ": the legs swing either way by as much";
            widest[i] = std::max(widest[i], l);
        }
        walkerWidest = std::max(walkerWidest, swungBy(legOf(walker(0), "LegL")));
    }
    size_t walking = 0;
    for (size_t i = 0; i < people.size(); ++i) {
        const float pace = people[i]->getComponent<Animator>()->groundSpeed();
        if (pace < 0.5f) continue;  // one that is turning at a waypoint
        ++walking;
        EXPECT_GT(widest[i], 12.f) << people[i]->name() << " walks at " << pace << " m/s";
    }
    EXPECT_GE(walking, people.size() / 2) << "most pedestrians are on their way";
    EXPECT_LT(walkerWidest, 0.5f) << "the firefighter waits for the player, his legs at rest";
    // Neighbours wear different outfits.
    const auto bodyModel = [&](GameObject& who) { return legOf(who, "Body").gameObject().getComponent<MeshRenderer>()->model.path(); };
    EXPECT_NE(bodyModel(*people[0]), bodyModel(*people[1]));
}

}  // namespace
}  // namespace cf
