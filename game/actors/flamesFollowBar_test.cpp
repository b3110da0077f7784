/*
 * Checks flamesFollowBar in three ways: by the numbers it writes into the particle systems, by
 * counting lit pixels in rendered pictures, and by the emission of a building's materials. The
 * fixture sets up a bar at the reference fill and two particle systems below the follower. Tests
 * then move the bar, let frames pass so that update runs, and compare the outcome.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <stb_image.h>
#include <unistd.h>

#include "engine/motion/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "game/actors/effectsTesting.h"
#include "game/actors/flamesFollowBar.h"

namespace cf {
namespace {

using testing::EffectsTest;

class FlamesTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        GameObject& barObject = make("FireBar");
        bar = barObject.addComponent<Image>();
        bar->setFillAmount(0.5f);
        GameObject& fire = make("FireParts");
        follower = fire.addComponent<flamesFollowBar>();
        follower->bar = bar;
        for (const char* name : {"Flames0", "Smoke"}) {
            auto* p = make(name, &fire).addComponent<ParticleSystem>();
            p->startSize = 2.f;
            p->rate = 40.f;
            systems.push_back(p);
        }
        // These frames let the follower's start record size 2 and rate 40 before a test moves the
        // bar.
        frames(2, kFrame);
    }
    Image* bar = nullptr;
    flamesFollowBar* follower = nullptr;
    std::vector<ParticleSystem*> systems;
};

// The fill is divided by the reference 0.5 to get the strength. A fill of 0.25 gives 0.5, so size
// factor 0.3 + 0.7 * 0.5 = 0.65 and rate 20; a full bar gives 2, which doubles both; 0.05 gives
// 0.1, so factor 0.37 and rate 4. The -1 entries are not compared, because a stopped system skips
// those checks.
TEST_F(FlamesTest, TheFlamesGrowShrinkAndGoOutWithTheFireBar) {
    struct Case {
        float fill;
        float size;  // of the scene's 2
        float rate;  // of the scene's 40
        bool burning;
    };
    // The reference fill (0.5) keeps the scene's flames; an empty bar puts them out; the fire
    // coming back lights them again.
    for (const Case c : {Case{0.5f, 2.f, 40.f, true}, Case{0.25f, 2.f * 0.65f, 20.f, true}, Case{1.f, 4.f, 80.f, true},
                         Case{0.f, -1.f, -1.f, false}, Case{0.05f, 2.f * 0.37f, 4.f, true}}) {
        bar->setFillAmount(c.fill);
        frames(1, kFrame);
        for (ParticleSystem* p : systems) {
            EXPECT_EQ(p->isEmitting(), c.burning) << "fill " << c.fill;
            if (!c.burning) continue;
            EXPECT_NEAR(p->startSize, c.size, 1e-4f) << "fill " << c.fill;
            EXPECT_NEAR(p->rate, c.rate, 1e-3f) << "fill " << c.fill;
        }
    }
}

TEST_F(FlamesTest, WithoutABarTheFlamesKeepWhatTheSceneGaveThem) {
    follower->bar = Ref<Image>();
    // An empty bar would stop the flames if the follower still read it, so this shows that it has
    // let go.
    bar->setFillAmount(0.f);
    frames(3, kFrame);
    for (ParticleSystem* p : systems) {
        EXPECT_TRUE(p->isEmitting());
        EXPECT_FLOAT_EQ(p->startSize, 2.f);
        EXPECT_FLOAT_EQ(p->rate, 40.f);
    }
}

// Pixels of a picture of the scene that the flames light up (the background is black).
int litPixels() {
    // The process id keeps test processes running side by side from sharing one picture file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("cityfire_flames_" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    EXPECT_TRUE(RenderSystem::get().screenshotNow(file, &error)) << error;
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels fixes the layout at four bytes a pixel, so data[i * 4] below is the
    // red one.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    std::filesystem::remove(file);
    // -1 marks a picture that could not be read; it cannot pass for the 0 expected of a dark one.
    if (!data) return -1;
    int lit = 0;
    for (int i = 0; i < w * h; ++i) lit += data[i * 4] > 60 ? 1 : 0;
    stbi_image_free(data);
    return lit;
}

TEST_F(FlamesTest, ThePictureOfTheFireGrowsAndShrinksWithTheBarAndGoesDarkWhenItIsEmpty) {
    GameObject& eye = make("Eye", nullptr, {0, 2, -12});
    auto* cam = eye.addComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    for (ParticleSystem* p : systems) {
        p->additive = true;
        p->color = Color(1.f, 0.5f, 0.1f, 1.f);
    }
    std::vector<int> lit;
    for (const float fill : {1.f, 0.5f, 0.1f, 0.f}) {
        bar->setFillAmount(fill);
        frames(120, kFrame);  // long past a flame's life: only flames of this fill are left
        lit.push_back(litPixels());
    }
    // More than half as many lit pixels again as at the reference fill.
    EXPECT_GT(lit[0], lit[1] * 3 / 2) << "a full bar burns bigger than the reference";
    EXPECT_GT(lit[1], lit[2] * 2) << "a low bar burns smaller";
    EXPECT_GT(lit[2], 0) << "still burning just before the end";
    EXPECT_EQ(lit[3], 0) << "out";
}

// The house and its neighbour share one front material. The follower must swap a copy into the
// house's slot and light that, leaving the shared front, the plain wall and the neighbour as they
// were.
TEST_F(FlamesTest, TheBurningBuildingsWindowsGlowWithTheFireAndOnlyItsOwn) {
    const MaterialRef front = std::make_shared<Material>();
    front->worldUv = 2;  // a building front: its picture says where the glass is
    const MaterialRef plain = std::make_shared<Material>();
    GameObject& house = make("Burning");
    auto* walls = make("Walls", &house).addComponent<MeshRenderer>();
    walls->materials = {front, plain};
    auto* neighbour = make("Neighbour").addComponent<MeshRenderer>();
    neighbour->materials = {front};
    follower->building = &house;
    follower->windowGlow = Color(1.f, 0.5f, 0.f);
    // Reads the slot anew on each call, since the follower replaces the material there in its
    // first frame with this building.
    const auto glow = [&] { return walls->materials[0]->emission; };
    // Heat is fill over the reference: 0.25 / 0.5 = 0.5, so the glow's red is 0.5 and its green
    // 0.25.
    for (const auto& [fill, heat] : {std::pair{0.5f, 1.f}, std::pair{0.25f, 0.5f}, std::pair{0.f, 0.f}}) {
        bar->setFillAmount(fill);
        frames(1, kFrame);
        EXPECT_NEAR(glow().r, heat, 1e-4f) << "fill " << fill;
        EXPECT_NEAR(glow().g, 0.5f * heat, 1e-4f) << "fill " << fill;
    }
    EXPECT_EQ(walls->materials[1], plain) << "only fronts glow";
    EXPECT_EQ(plain->emission, Color::black());
    EXPECT_EQ(front->emission, Color::black()) << "the shared front of the other houses stays dark";
    EXPECT_EQ(neighbour->materials[0], front);
}

}  // namespace
}  // namespace cf
