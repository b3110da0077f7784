#include <gmock/gmock.h>

#include "game/modes/tankTesting.h"

namespace cf::tanktest {
namespace {

class CoinBurstTest : public TankTest {};

TEST_F(CoinBurstTest, AScreenPointLandsOnTheElementsPlaneOrAlongTheViewRay) {
    GameObject& go = GameObject::create("Eye");
    Camera& cam = *go.addComponent<Camera>();
    const glm::vec2 middle = Screen::size() * 0.5f;
    // Looking down +Z at a plane 5 ahead facing the camera.
    const glm::vec3 hit = particlesController::screenPointToWorldOnPlane(cam, middle, {0, 0, 5}, {0, 0, 1});
    EXPECT_NEAR(hit.x, 0.f, 1e-3f);
    EXPECT_NEAR(hit.y, 0.f, 1e-3f);
    EXPECT_NEAR(hit.z, 5.f, 1e-3f);
    // A point to the right of the middle lands to the right.
    EXPECT_GT(particlesController::screenPointToWorldOnPlane(cam, middle + glm::vec2(100, 0), {0, 0, 5}, {0, 0, 1}).x, 0.f);
    // A plane seen edge on, or behind the camera: the fallback distance along the ray.
    const glm::vec3 edge = particlesController::screenPointToWorldOnPlane(cam, middle, {0, 0, 5}, {1, 0, 0}, 3.f);
    EXPECT_NEAR(edge.z, 3.f, 1e-3f);
    const glm::vec3 behind = particlesController::screenPointToWorldOnPlane(cam, middle, {0, 0, -5}, {0, 0, 1}, 3.f);
    EXPECT_NEAR(behind.z, 3.f, 1e-3f);
}

TEST_F(CoinBurstTest, CoinsPlayAtTheCashCounter) {
    openRun(0);
    particlesController& burst = *obj("Coins").getComponent<particlesController>();
    burst.coinsPlay();
    EXPECT_TRUE(obj("Coins").getComponent<ParticleSystem>()->isPlaying());
    EXPECT_NEAR(glm::distance(obj("Coins").transform().position(), burst.wPos), 0.f, 1e-4f);
    // The counter sits at the top left corner of the screen: seen from the camera, up and left.
    const Camera& cam = *obj("Cam").getComponent<Camera>();
    const glm::vec3 onScreen = cam.worldToScreenPoint(burst.wPos, Screen::size());
    EXPECT_LT(onScreen.x, Screen::size().x * 0.5f);
    EXPECT_GT(onScreen.y, Screen::size().y * 0.5f);
}

}  // namespace
}  // namespace cf::tanktest
