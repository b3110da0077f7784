/*
 * Loads a driving rig from scene text and checks that names, references and field values arrive in
 * the live components. The fixture registers the physics, vehicle, motion and render types,
 * because the rig mixes them with the actors. One test loads the text as it is and lets it run for
 * two ticks; the other misspells a field first and expects a SceneError.
 */
#include "game/actors/registerActorTypes.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/SceneError.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/render/Camera.h"
#include "engine/render/registerRenderTypes.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/actors/avatarWalker.h"
#include "game/actors/doorOpener.h"
#include "game/actors/VehicleCamera.h"
#include "game/actors/actorsTesting.h"
#include "game/actors/vehicleHandOver.h"
#include "game/actors/levelDesignerGeneric.h"
#include "game/actors/smoothFollowPosition.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

// A file that cannot be opened gives an empty string, so the failure shows up only where the text
// is used.
std::string readTestdata(const std::string& name) {
    std::ifstream in(std::string(CITYFIRE_SOURCE_DIR) + "/game/actors/testdata/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ActorSceneTest : public testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        physics::registerTypes();
        vehicle::registerTypes();
        motion::registerTypes();
        render::registerTypes();
    }
    GameObject& obj(const std::string& name) {
        GameObject* go = GameObject::find(name);
        if (go == nullptr) ADD_FAILURE() << "no object " << name;
        return *go;
    }
};

TEST_F(ActorSceneTest, ADrivingRigFromASceneFileStartsInTheCarWithItsViews) {
    // Set before the load, so that the level designer finds level 2 when it starts; the checks at
    // the end depend on it.
    playerProgress::setCurrentLevel(1, 2);
    engine.scenes().loadSceneTextNow(readTestdata("driving_rig.json"), "driving_rig.json");
    ticks(2);

    GameObject& car = obj("Car");
    EXPECT_TRUE(obj("CarCam1").activeSelf());
    ASSERT_TRUE(obj("VehicleCamera").activeSelf());
    EXPECT_TRUE(car.getComponent<VehicleController>()->isPlayerControlled());
    EXPECT_FALSE(car.getComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(vehicleHandOver::instance->drivenVehicle(), &car);

    auto& cam = *obj("VehicleCamera").getComponent<VehicleCamera>();
    EXPECT_EQ(cam.target.get(), &car.transform());
    ASSERT_EQ(cam.cameraSwitchView.size(), 2u);
    // Compares pointers: the reference in the scene text must resolve to the Roof object under
    // this car, not merely to something of that name.
    EXPECT_EQ(cam.cameraSwitchView[1].get(), car.transform().find("Views/Roof"));
    EXPECT_FLOAT_EQ(cam.distance, 6.f);
    // 512 is 1 << 9, a mask with only bit 9 set; layerD below is 256, which is bit 8.
    EXPECT_EQ(cam.lineOfSightMask, 512);

    auto& walker = *obj("Walker").getComponent<avatarWalker>();
    EXPECT_EQ(walker.orientationCamera(), obj("HumanCamera").getComponent<Camera>());
    EXPECT_FLOAT_EQ(walker.smoothMove, 150.f);
    EXPECT_EQ(obj("Walker").getComponent<doorOpener>()->layerD, 256);
    EXPECT_FLOAT_EQ(obj("HumanCamera").getComponent<smoothFollowPosition>()->height, 4.f);

    EXPECT_EQ(levelDesignerGeneric::instance->currentLevel(), 2);
    EXPECT_EQ(levelDesignerGeneric::instance->getCurrentInfo().time, 75);
    EXPECT_EQ(levelDesignerGeneric::instance->getCurrentInfo().health, 3);
}

TEST_F(ActorSceneTest, AMisspelledFieldIsRejectedWithItsPlace) {
    std::string text = readTestdata("driving_rig.json");
    // 12 is the length of the field name with both quotes. The name must occur in the text, since
    // replace throws std::out_of_range when find returns npos.
    text.replace(text.find("\"smoothMove\""), 12, "\"smoothMoove\"");
    try {
        engine.scenes().loadSceneTextNow(text, "driving_rig.json");
        FAIL() << "accepted an unknown field";
    } catch (const SceneError& e) {
        const std::string what = e.what();
        // The message has to name both the object and the wrong field, so that the mistake can be
        // found in a large scene.
        EXPECT_NE(what.find("Walker"), std::string::npos) << what;
        EXPECT_NE(what.find("smoothMoove"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace cf
