#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <stb_image.h>

#include "engine/core/CoreLog.h"
#include "engine/core/CoreTesting.h"
#include "engine/core/Transform.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/Animator.h"
#include "engine/platform/Paths.h"
#include "engine/render/Atmosphere.h"
#include "engine/render/Camera.h"
#include "engine/render/Gl.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/registerRenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace cf {
namespace {

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    // Pixel from the top left, as a picture viewer shows it.
    glm::ivec3 at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

class RenderTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        render::registerTypes();
        file = std::filesystem::temp_directory_path() / ("cityfire_render_" + std::to_string(::getpid()) + ".png");
    }
    // CITYFIRE_KEEP_PICTURES=1 keeps the pictures for a look.
    void TearDown() override {
        if (!std::getenv("CITYFIRE_KEEP_PICTURES")) std::filesystem::remove(file);
    }

    Camera& camera(glm::vec3 at) {
        GameObject& go = GameObject::create("Main Camera");
        go.setTag("MainCamera");
        go.transform().setPosition(at);
        auto* cam = go.addComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color::black();
        return *cam;
    }
    MeshRenderer& cube(glm::vec3 at, MaterialRef m) {
        GameObject& go = GameObject::create("Cube");
        go.transform().setPosition(at);
        auto* r = go.addComponent<MeshRenderer>();
        r->materials = {std::move(m)};
        return *r;
    }
    static MaterialRef colour(Color c) {
        auto m = std::make_shared<Material>();
        m->color = c;
        return m;
    }
    Picture shoot() {
        std::string error;
        EXPECT_TRUE(RenderSystem::get().screenshotNow(file.string(), &error)) << error;
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &channels, 4);
        if (data) {
            p.rgba.assign(data, data + static_cast<size_t>(p.w) * static_cast<size_t>(p.h) * 4);
            stbi_image_free(data);
        }
        return p;
    }
    std::filesystem::path file;
};

TEST_F(RenderTest, ACubeInFrontOfTheCameraFillsTheCentreWithItsColour) {
    camera({0, 0, -5});
    cube({0, 0, 0}, colour(Color::red()));
    const Picture p = shoot();
    ASSERT_EQ(p.w, 1280);
    ASSERT_EQ(p.h, 720);
    const glm::ivec3 centre = p.at(640, 360);
    EXPECT_GT(centre.r, 80);
    EXPECT_LT(centre.g, 20);
    EXPECT_LT(centre.b, 20);
    EXPECT_EQ(p.at(5, 5), glm::ivec3(0, 0, 0)) << "the background is the camera's colour";
}

// GL's error flags are read on the first frame and then only every few seconds (a read stalls a
// browser's frame); a fault raised in between is still reported, once, and a clean run says nothing.
TEST_F(RenderTest, AGlFaultBetweenErrorReadsIsReportedOnce) {
    std::vector<std::string> errors;
    detail::setCoreLogSink([&](char level, std::string_view text) {
        if (level == 'E') errors.emplace_back(text);
    });
    Screen::setSize({128, 72});  // many frames, each small
    camera({0, 0, -5});
    cube({0, 0, 0}, colour(Color::red()));
    std::string why;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(RenderSystem::get().drawFrameNow(&why)) << why;
    EXPECT_TRUE(errors.empty()) << errors.front();
    glBindTexture(GL_RGBA, 0);  // not a texture target: GL_INVALID_ENUM
    for (int i = 0; i < 700; ++i) ASSERT_TRUE(RenderSystem::get().drawFrameNow(&why)) << why;
    detail::setCoreLogSink({});
    EXPECT_EQ(errors, std::vector<std::string>{"render: invalid enum"});
}

TEST_F(RenderTest, LeftHandedViewPutsPlusXOnTheRightAndDrawsAreBatchedByMaterial) {
    camera({0, 0, -10});
    const MaterialRef green = colour(Color::green()), blue = colour(Color::blue());
    for (int i = 0; i < 5; ++i) cube({3.f, static_cast<float>(i) - 2.f, 0}, green);
    for (int i = 0; i < 5; ++i) cube({-3.f, static_cast<float>(i) - 2.f, 0}, blue);
    const Picture p = shoot();
    const RenderStats& s = RenderSystem::get().lastStats();
    EXPECT_EQ(s.meshBatches, 2);
    EXPECT_EQ(s.meshInstances, 10);
    const glm::ivec3 right = p.at(640 + 220, 360), left = p.at(640 - 220, 360);
    EXPECT_GT(right.g, 60) << "green cubes at +x are on the right";
    EXPECT_GT(left.b, 60) << "blue cubes at -x are on the left";
}

TEST_F(RenderTest, InterfaceImagesFillAndTextDrawOverTheScene) {
    camera({0, 0, -5});
    cube({0, 0, 0}, colour(Color::red()));
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    GameObject& bar = GameObject::create("FuelBar", &canvas.transform());
    auto* rt = bar.addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0.5f};
    rt->sizeDelta = {0, 0};
    auto* img = bar.addComponent<Image>();
    img->color = Color::green();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->setFillAmount(0.5f);
    GameObject& label = GameObject::create("Label", &canvas.transform());
    auto* lrt = label.addComponent<RectTransform>();
    lrt->anchorMin = {0, 0.5f};
    lrt->anchorMax = {1, 1};
    lrt->sizeDelta = {0, 0};
    auto* text = label.addComponent<Text>();
    text->text = "CITY FIRE";
    text->fontSize = 80;
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleCenter;

    const Picture p = shoot();
    EXPECT_GT(p.at(300, 600).g, 200) << "the filled half of the bar";
    EXPECT_LT(p.at(1000, 600).g, 50) << "the empty half shows the scene";
    int bright = 0;
    for (int x = 400; x < 880; ++x)
        for (int y = 150; y < 210; ++y) bright += p.at(x, y).r > 200 && p.at(x, y).g > 200;
    EXPECT_GT(bright, 200) << "the text's letters";
    EXPECT_GE(RenderSystem::get().lastStats().uiQuads, 2);
}

// A picture shown through corners of its own: turned a quarter under its rectangle, as a map
// that turns with the player is.
TEST_F(RenderTest, AnImageWithPictureCornersShowsThePictureTurned) {
    camera({0, 0, -5});
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    GameObject& map = GameObject::create("Map", &canvas.transform());
    auto* rt = map.addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* img = map.addComponent<Image>();
    // Rows from the top: white, blue over red, green.
    img->setSprite(Sprite::fromPixels("quarters", 2, 2,
                                      {255, 255, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));
    struct Corner {
        int x, y;  // from the top left of the screen, a tenth in from its corner
        glm::ivec3 upright, turned;
    };
    Picture p = shoot();
    const int w = p.w, h = p.h;
    const glm::ivec3 red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    const Corner corners[] = {{w / 10, h * 9 / 10, red, green}, {w * 9 / 10, h * 9 / 10, green, blue},
                              {w * 9 / 10, h / 10, blue, white}, {w / 10, h / 10, white, red}};
    for (const Corner& c : corners) EXPECT_EQ(p.at(c.x, c.y), c.upright) << c.x << ", " << c.y;
    // Lower left shows the picture's lower right, and so on round.
    img->setUvCorners({glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1), glm::vec2(0, 0)});
    p = shoot();
    for (const Corner& c : corners) EXPECT_EQ(p.at(c.x, c.y), c.turned) << c.x << ", " << c.y;
    img->clearUvCorners();
    p = shoot();
    EXPECT_EQ(p.at(w / 10, h * 9 / 10), red) << "upright again";
}

TEST_F(RenderTest, AWrappedTextCentresItsLinesAndShrinksIntoABoxTooShortForIt) {
    camera({0, 0, -5});
    GameObject& canvas = GameObject::create("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    GameObject& label = GameObject::create("Info", &canvas.transform());
    auto* rt = label.addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->sizeDelta = {400, 60};  // the box spans x 440..840 and y 330..390 of the picture
    auto* text = label.addComponent<Text>();
    text->text = "ram, shoot and collect: only buses and tankers hurt";
    text->fontSize = 40;  // three lines of 40 need about 140 of height
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleCenter;

    const Picture p = shoot();
    int top = p.h, bottom = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 300; x < 980; ++x)
            if (p.at(x, y).r > 128) top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(bottom, 0) << "the text is drawn";
    EXPECT_GE(top, 330 - 6) << "nothing runs over what lies above the box";
    EXPECT_LE(bottom, 390 + 6) << "nor below it";
    // The last line is shorter than the box is wide; it sits in the middle of it, not at its left.
    int left = p.w, right = -1;
    for (int y = bottom - 8; y <= bottom; ++y)
        for (int x = 300; x < 980; ++x)
            if (p.at(x, y).r > 128) left = std::min(left, x), right = std::max(right, x);
    ASSERT_LT(right - left, 300) << "the last line is a short one";
    EXPECT_NEAR(left - 440, 840 - right, 16) << "left " << left << ", right " << right;
}

TEST_F(RenderTest, APlaneShowsFromAboveAndIsCulledFromBelow) {
    struct Case {
        float cameraY;
        bool seen;
    };
    for (const Case c : {Case{6.f, true}, Case{-6.f, false}}) {
        Camera& cam = camera({0, c.cameraY, -1.f});
        cam.transform().lookAt({0, 0, 0});
        GameObject& plane = GameObject::create("Plane");
        auto* r = plane.addComponent<MeshRenderer>();
        r->mesh = PrimitiveMesh::Plane;
        r->materials = {colour(Color::green())};
        const Picture p = shoot();
        if (c.seen)
            EXPECT_GT(p.at(640, 360).g, 100) << "the plane's face looks up";
        else
            EXPECT_EQ(p.at(640, 360), glm::ivec3(0, 0, 0)) << "its back is not drawn";
        GameObject::destroyImmediate(cam.gameObject());
        GameObject::destroyImmediate(plane);
    }
}

TEST_F(RenderTest, WhatLiesOutsideTheViewIsCulledButABoxReachingIntoItIsDrawn) {
    camera({0, 0, -10});
    cube({0, 0, 20}, colour(Color::red()));   // in view
    cube({0, 0, -30}, colour(Color::red()));  // behind the camera
    cube({60, 0, 0}, colour(Color::red()));   // far to the right
    // Its centre is far off to the left, but it reaches across the middle of the picture.
    MeshRenderer& beam = cube({-40, -1.5f, 0}, colour(Color::blue()));
    beam.transform().setLocalScale({82, 1, 1});
    const Picture p = shoot();
    const RenderStats& s = RenderSystem::get().lastStats();
    EXPECT_EQ(s.culled, 2);
    EXPECT_EQ(s.meshInstances, 2);
    // The beam lies 1.5 below the centre, 10 away: about 80 pixels down at a 60 degree view.
    EXPECT_GT(p.at(640, 360 + 80).b, 60) << "the beam is drawn";
    EXPECT_GT(p.at(640, 360 - 5).r, 60) << "the cube ahead is drawn";
}

TEST_F(RenderTest, SeeThroughDrawsBlendFarthestFirstWhateverTheirOrderInTheScene) {
    for (const bool nearFirst : {true, false}) {
        camera({0, 0, -10});
        const MaterialRef red = colour(Color(1, 0, 0, 0.5f)), blue = colour(Color(0, 0, 1, 0.5f));
        MeshRenderer* nearCube = nullptr;
        MeshRenderer* farCube = nullptr;
        if (nearFirst) nearCube = &cube({0, 0, 0}, red);
        farCube = &cube({0, 0, 3}, blue);
        if (!nearFirst) nearCube = &cube({0, 0, 0}, red);
        farCube->transform().setLocalScale({3, 3, 1});
        const Picture p = shoot();
        const glm::ivec3 c = p.at(640, 360);
        // Red over blue over black: red keeps half, blue a quarter. The other way round
        // blue would keep half.
        EXPECT_GT(c.r, c.b + 20) << (nearFirst ? "near made first" : "far made first");
        EXPECT_GT(c.b, 10) << "the far one shows through";
        GameObject::destroyImmediate(*GameObject::find("Main Camera"));
        GameObject::destroyImmediate(nearCube->gameObject());
        GameObject::destroyImmediate(farCube->gameObject());
    }
}

// Where a world point lands in a picture (top-left origin, like Picture::at).
glm::ivec2 pixelOf(const Camera& cam, glm::vec3 world) {
    const glm::vec3 s = cam.worldToScreenPoint(world, {1280, 720});
    return {static_cast<int>(s.x), 719 - static_cast<int>(s.y)};
}

int brightness(glm::ivec3 c) { return c.r + c.g + c.b; }

// A still particle system at `at`: `count` billboards of `size`, shown a second into a long
// life (fully faded in, barely faded out).
ParticleSystem& still(glm::vec3 at, Color c, bool additive, float size = 2.f, int count = 1) {
    GameObject& go = GameObject::create("Particles");
    go.transform().setPosition(at);
    auto* p = go.addComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->rate = 0.f;
    p->startSpeed = 0.f;
    p->lifetime = 10.f;
    p->startSize = size;
    p->color = c;
    p->additive = additive;
    p->emit(count);
    return *p;
}

TEST_F(RenderTest, AFlameAddsLightToWhatIsBehindItWhereSmokeCoversIt) {
    struct Case {
        const char* what;
        Color colour;
        bool additive;
        int change;  // expected sign of the change in brightness at the centre
    };
    const Case cases[] = {
        {"an added orange flame", Color(0.8f, 0.4f, 0.1f, 1.f), true, +1},
        {"blended dark smoke", Color(0.05f, 0.05f, 0.05f, 1.f), false, -1},
        {"added black: nothing to add", Color(0.f, 0.f, 0.f, 1.f), true, 0},
    };
    camera({0, 0, -5});
    cube({0, 0, 3}, colour(Color(0.45f, 0.45f, 0.45f))).transform().setLocalScale({8, 8, 1});
    const glm::ivec3 behind = shoot().at(640, 360);
    ASSERT_GT(brightness(behind), 90);
    for (const Case& c : cases) {
        ParticleSystem& p = still({0, 0, 0}, c.colour, c.additive);
        frames(10, 0.1f);
        const glm::ivec3 seen = shoot().at(640, 360);
        const int change = brightness(seen) - brightness(behind);
        if (c.change > 0) {
            EXPECT_GT(change, 120) << c.what;
            EXPECT_GE(seen.r, behind.r) << c.what;
            EXPECT_GE(seen.g, behind.g) << c.what;
            EXPECT_GE(seen.b, behind.b) << c.what << ": added light never darkens a channel";
        } else if (c.change < 0) {
            EXPECT_LT(change, -120) << c.what;
        } else {
            EXPECT_LE(std::abs(change), 6) << c.what;
        }
        EXPECT_EQ(RenderSystem::get().lastStats().particles, 1) << c.what;
        GameObject::destroyImmediate(p.gameObject());
    }
}

TEST_F(RenderTest, AFlameThatCoversMostOfAPaleWallStaysOrangeAndStillLightsADarkOne) {
    // The burning building's flame at its root (the particles' colour times the atlas's hottest
    // yellow), added, covering most of what is behind it.
    const Color flame(1.f, 0.69f, 0.22f, 0.95f);
    struct Case {
        const char* what;
        Color wall;
    };
    const Case cases[] = {{"a pale plaster front", Color(0.92f, 0.92f, 0.9f)},
                          {"a sand front", Color(0.82f, 0.74f, 0.55f)},
                          {"a dark brick front", Color(0.3f, 0.14f, 0.1f)}};
    camera({0, 0, -5});
    for (const Case& c : cases) {
        MeshRenderer& wall = cube({0, 0, 3}, colour(c.wall));
        wall.transform().setLocalScale({8, 8, 1});
        const glm::ivec3 behind = shoot().at(640, 360);
        ParticleSystem& p = still({0, 0, 0}, flame, true);
        p.cover = 0.9f;
        frames(10, 0.1f);
        const glm::ivec3 seen = shoot().at(640, 360);
        EXPECT_GT(seen.r, seen.g + 35) << c.what << ": " << seen.r << "," << seen.g << "," << seen.b;
        EXPECT_GT(seen.g, seen.b + 35) << c.what << ": red over green over blue, orange not white";
        EXPECT_GT(seen.r, behind.r) << c.what << ": the flame still brightens its red";
        EXPECT_GT(brightness(seen), brightness(behind) - 60) << c.what << ": light, not a dark patch";
        GameObject::destroyImmediate(p.gameObject());
        GameObject::destroyImmediate(wall.gameObject());
    }
}

TEST_F(RenderTest, BlendedParticleSystemsGoDownFarthestFirstWhateverTheirOrderInTheScene) {
    for (const bool nearFirst : {true, false}) {
        camera({0, 0, -10});
        ParticleSystem* nearer = nullptr;
        if (nearFirst) nearer = &still({0, 0, 0}, Color(1, 0, 0, 0.6f), false, 3.f);
        ParticleSystem& farther = still({0, 0, 3}, Color(0, 1, 0, 0.6f), false, 3.f);
        if (!nearFirst) nearer = &still({0, 0, 0}, Color(1, 0, 0, 0.6f), false, 3.f);
        frames(10, 0.1f);
        const glm::ivec3 c = shoot().at(640, 360);
        EXPECT_GT(c.r, c.g + 20) << (nearFirst ? "near made first" : "far made first");
        EXPECT_GT(c.g, 10) << "the far one shows through";
        GameObject::destroyImmediate(*GameObject::find("Main Camera"));
        GameObject::destroyImmediate(nearer->gameObject());
        GameObject::destroyImmediate(farther.gameObject());
    }
}

TEST_F(RenderTest, EachParticleSystemIsOneDrawHoweverManyParticlesItHas) {
    camera({0, 0, -10});
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 3; ++i) systems.push_back(&still({static_cast<float>(i) * 2.f - 2.f, 0, 0}, Color::white(), i == 1, 0.5f, 40));
    frames(2, 0.1f);
    shoot();
    const RenderStats few = RenderSystem::get().lastStats();
    EXPECT_EQ(few.particleBatches, 3);
    EXPECT_EQ(few.particles, 120);
    for (ParticleSystem* p : systems) p->emit(360);
    shoot();
    const RenderStats many = RenderSystem::get().lastStats();
    EXPECT_EQ(many.particles, 1200);
    EXPECT_EQ(many.particleBatches, 3);
    EXPECT_EQ(many.drawCalls, few.drawCalls);
}

TEST_F(RenderTest, AGlowingMaterialShinesInTheDark) {
    camera({0, 0, -5});
    auto dark = colour(Color::black());
    dark->emission = Color(0.8f, 0.3f, 0.f);
    cube({0, 0, 0}, dark);
    const glm::ivec3 c = shoot().at(640, 360);
    EXPECT_NEAR(c.r, 204, 12);
    EXPECT_NEAR(c.g, 77, 12);
    EXPECT_LT(c.b, 12);
}


TEST_F(RenderTest, ARendererBeyondItsDrawDistanceIsLeftOutAndShowsAgainWithinIt) {
    Camera& cam = camera({0, 0, 0});
    // Two red boxes 30 m ahead, one on each side; only the left one has a draw distance.
    MeshRenderer& left = cube({-3, 0, 30}, colour(Color(1, 0, 0, 1)));
    cube({3, 0, 30}, colour(Color(1, 0, 0, 1)));
    const auto redAt = [&](const Picture& p, glm::vec3 at) {
        const glm::ivec2 px = pixelOf(cam, at);
        return p.at(px.x, px.y).r > 100;
    };
    for (const auto& [distance, leftShows] : {std::pair{0.f, true}, std::pair{40.f, true}, std::pair{20.f, false}}) {
        left.drawDistance = distance;
        const Picture p = shoot();
        EXPECT_EQ(redAt(p, {-3, 0, 30}), leftShows) << "draw distance " << distance;
        EXPECT_TRUE(redAt(p, {3, 0, 30})) << "the other box is drawn at any distance";
    }
    // Walking up to it brings it back.
    left.drawDistance = 20.f;
    cam.transform().setPosition({0, 0, 15});
    EXPECT_TRUE(redAt(shoot(), {-3, 0, 30}));
}

TEST_F(RenderTest, TheSunsShadowDarkensTheGroundBehindABoxAndNotBesideIt) {
    for (const bool shadows : {true, false}) {
        GameObject& sun = GameObject::create("Sun");
        sun.transform().setPosition({10, 10, 0});
        sun.transform().lookAt({0, 0, 0});  // shining down and towards -x
        auto* light = sun.addComponent<Light>();
        light->shadows = shadows;
        Camera& cam = camera({0, 14, -6});
        cam.transform().lookAt({0, 0, 0});
        MeshRenderer& ground = cube({0, -0.1f, 0}, colour(Color(0.8f, 0.8f, 0.8f)));
        ground.transform().setLocalScale({30, 0.2f, 30});
        MeshRenderer& box = cube({0, 1, 0}, colour(Color(0.8f, 0.2f, 0.2f)));
        box.transform().setLocalScale({1, 2, 1});
        const Picture p = shoot();

        // The box stands 2 high under a sun at 45 degrees: its shadow reaches 2 towards -x.
        const glm::ivec3 behind = p.at(pixelOf(cam, {-1.5f, 0, 0}).x, pixelOf(cam, {-1.5f, 0, 0}).y);
        const glm::ivec3 beside = p.at(pixelOf(cam, {1.5f, 0, 0}).x, pixelOf(cam, {1.5f, 0, 0}).y);
        const glm::ivec3 ahead = p.at(pixelOf(cam, {0, 0, -2.f}).x, pixelOf(cam, {0, 0, -2.f}).y);
        if (shadows) {
            EXPECT_LT(brightness(behind), brightness(beside) * 3 / 4) << "the shadow falls away from the sun";
            EXPECT_NEAR(brightness(ahead), brightness(beside), 12) << "the ground to one side is lit";
            EXPECT_GT(RenderSystem::get().lastStats().shadowCasters, 0);
        } else {
            EXPECT_NEAR(brightness(behind), brightness(beside), 12) << "without shadows the ground is lit alike";
        }
        for (GameObject* go : {&sun, &cam.gameObject(), &ground.gameObject(), &box.gameObject()})
            GameObject::destroyImmediate(*go);
    }
}

TEST_F(RenderTest, FogTurnsAFarObjectIntoTheSkyBehindItAndLeavesANearOneAlone) {
    GameObject& airObject = GameObject::create("Air");
    auto* air = airObject.addComponent<Atmosphere>();
    air->zenithColor = Color(0.1f, 0.2f, 0.7f);
    air->horizonColor = Color(0.8f, 0.85f, 0.9f);
    air->fogStart = 20.f;
    air->fogEnd = 200.f;
    Camera& cam = camera({0, 0, 0});
    cam.clearFlags = CameraClearFlags::Skybox;
    const MaterialRef red = colour(Color::red());
    cube({-1.5f, 0, 8}, red);
    MeshRenderer& far = cube({3.f, 0, 150}, red);  // 150 m: five sixths of the way into the haze
    far.transform().setLocalScale({20, 20, 1});
    MeshRenderer& beyond = cube({40.f, 0, 190}, red);  // all but at the end of the haze
    beyond.transform().setLocalScale({20, 20, 1});
    const Picture p = shoot();

    const glm::ivec3 nearPixel = p.at(pixelOf(cam, {-1.5f, 0, 8}).x, pixelOf(cam, {-1.5f, 0, 8}).y);
    const glm::ivec3 farPixel = p.at(pixelOf(cam, {3.f, 0, 149.4f}).x, pixelOf(cam, {3.f, 0, 149.4f}).y);
    const glm::ivec3 beyondPixel = p.at(pixelOf(cam, {40.f, 0, 189.4f}).x, pixelOf(cam, {40.f, 0, 189.4f}).y);
    const Color horizon = air->skyColor(0.f);
    const glm::ivec3 sky(static_cast<int>(horizon.r * 255), static_cast<int>(horizon.g * 255), static_cast<int>(horizon.b * 255));
    EXPECT_LT(nearPixel.g, 20) << "near: still red";
    EXPECT_GT(nearPixel.r, 80);
    EXPECT_GT(farPixel.g, 150) << "far: mostly haze";
    EXPECT_GT(farPixel.b, nearPixel.b + 120);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(beyondPixel[ch], sky[ch], 25) << "at the end of the haze: the sky's colour";
    // The sky itself is the gradient: pale at the horizon, deep overhead.
    const glm::ivec3 top = p.at(640, 2);
    EXPECT_LT(top.r, p.at(640, 360 + 100).r) << "the sky darkens upwards";
    EXPECT_GT(top.b, top.r);
}

std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | ((i + 1 < bytes.size() ? bytes[i + 1] : 0) << 8) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[v & 63] : '=';
    }
    return out;
}

// A glTF file of one flat quad, `w` wide and `h` high, facing its front (+z), green, moved by
// its node to `offset`.
std::string quadModel(float w, float h, glm::vec3 offset) {
    const float x = w / 2, y = h / 2;
    const std::vector<float> positions = {-x, -y, 0, x, -y, 0, x, y, 0, -x, y, 0};
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3};
    std::vector<unsigned char> blob(positions.size() * 4 + indices.size() * 4);
    std::memcpy(blob.data(), positions.data(), positions.size() * 4);
    std::memcpy(blob.data() + positions.size() * 4, indices.data(), indices.size() * 4);
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
      "nodes":[{"mesh":0,"translation":[)" + std::to_string(offset.x) + "," + std::to_string(offset.y) + "," +
           std::to_string(offset.z) + R"(]}],
      "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]}}],
      "meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1,"material":0}]}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":4,"type":"VEC3","min":[-1,-1,0],"max":[1,1,0]},
                   {"bufferView":1,"componentType":5125,"count":6,"type":"SCALAR"}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":48},{"buffer":0,"byteOffset":48,"byteLength":24}],
      "buffers":[{"byteLength":72,"uri":"data:application/octet-stream;base64,)" +
           base64(blob) + R"("}]})";
}

TEST_F(RenderTest, AModelOfKnownSizeFillsTheRectangleItShouldOnScreen) {
    const std::filesystem::path modelFile = file.string() + ".gltf";
    {
        std::ofstream out(modelFile);
        // 4 wide, 2 high, its node moves it 1 up.
        out << quadModel(4.f, 2.f, {0.f, 1.f, 0.f});
    }
    const std::shared_ptr<const Model> model = Model::load(modelFile);
    std::filesystem::remove(modelFile);
    // A model's front is its +z, in the engine as in glTF: look at it from there.
    Camera& cam = camera({0, 0, 10});
    cam.transform().lookAt({0, 0, 0});
    GameObject& go = GameObject::create("Sign");
    auto* r = go.addComponent<MeshRenderer>();
    r->model = AssetRef<Model>("test.gltf", model);
    r->materials = {colour(Color::white())};
    const Picture p = shoot();

    int left = p.w, right = -1, top = p.h, bottom = -1;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            if (p.at(x, y).g > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    const glm::ivec2 a = pixelOf(cam, {-2, 0, 0}), b = pixelOf(cam, {2, 2, 0});
    EXPECT_NEAR(left, std::min(a.x, b.x), 2);
    EXPECT_NEAR(right, std::max(a.x, b.x), 2);
    EXPECT_NEAR(top, b.y, 2) << "the node's move up is applied";
    EXPECT_NEAR(bottom, a.y, 2);
    const glm::ivec3 centre = p.at((left + right) / 2, (top + bottom) / 2);
    EXPECT_GT(centre.g, 60) << "the material's base colour";
    EXPECT_LT(centre.r, 20);
}

// The pixels of a picture that are not the white background, as a box.
struct Extent {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
Extent notWhite(const Picture& p, int fromRow = 0, int toRow = -1) {
    Extent e;
    for (int y = fromRow; y < (toRow < 0 ? p.h : toRow); ++y)
        for (int x = 0; x < p.w; ++x)
            if (brightness(p.at(x, y)) < 690) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

TEST_F(RenderTest, AFirefighterOfPartsStandsHisHeightAndStridesWhenHeWalks) {
    // The game's own firefighter, put together as its prefab does: a body on the root (half
    // his height up) and arms and legs on their joints, swung by the animator.
    const std::filesystem::path models = Paths::assetsDir() / "models";
    GameObject& man = GameObject::create("Firefighter");
    const auto part = [&](const char* name, const char* file, glm::vec3 at) {
        GameObject& go = GameObject::create(name, &man.transform());
        go.transform().setLocalPosition(at);
        auto* r = go.addComponent<MeshRenderer>();
        r->model = AssetRef<Model>(file, Model::load(models / file));
        r->materials = {colour(Color::white())};
        return Ref<Transform>(&go.transform());
    };
    part("Body", "firefighter_body.gltf", {0, 0, 0});
    const Ref<Transform> armL = part("ArmL", "firefighter_arm.gltf", {-0.265f, 0.46f, 0});
    const Ref<Transform> armR = part("ArmR", "firefighter_arm.gltf", {0.265f, 0.46f, 0});
    const Ref<Transform> legL = part("LegL", "firefighter_leg.gltf", {-0.1f, -0.07f, 0});
    const Ref<Transform> legR = part("LegR", "firefighter_leg.gltf", {0.1f, -0.07f, 0});
    auto* animator = man.addComponent<Animator>();
    animator->swingForward = {legL, armR};
    animator->swingBack = {legR, armL};

    // Seen from his right side, square on, the ground line through his feet.
    Camera& cam = camera({6, 0, 0});
    cam.backgroundColor = Color::white();
    cam.transform().lookAt({0, 0, 0});
    const glm::ivec2 head = pixelOf(cam, {0, 0.9f, 0}), feet = pixelOf(cam, {0, -0.9f, 0});
    const float metre = static_cast<float>(feet.y - head.y) / 1.8f;  // pixels per metre at his distance

    frame(1.f / 60.f);
    const Picture standing = shoot();
    const Extent still = notWhite(standing);
    EXPECT_NEAR(still.top, head.y, 3) << "1.8 m from his boots to the top of his helmet";
    EXPECT_NEAR(still.bottom, feet.y, 3);
    // Standing, his boots are one boot long from toe to heel (about a quarter of a metre).
    const int ankles = feet.y - static_cast<int>(0.12f * metre);
    const Extent stillFeet = notWhite(standing, ankles, feet.y + 2);
    EXPECT_LT(stillFeet.right - stillFeet.left, 0.35f * metre);

    // Walking ahead (+z) at a brisk pace for a while, then caught mid-stride: at the walk
    // cycle's widest (a quarter cycle on from a crossing), the boots are well apart.
    float widest = 0.f;
    for (int f = 0; f < 90; ++f) {
        man.transform().translate(glm::vec3(0, 0, 1.4f / 60.f), true);
        cam.transform().translate(glm::vec3(0, 0, 1.4f / 60.f), true);
        frame(1.f / 60.f);
        widest = std::max(widest, std::abs(animator->swingNow()));
        if (f > 40 && std::abs(animator->swingNow()) > 0.97f * animator->swingAngle) break;
    }
    ASSERT_GT(widest, 0.9f * animator->swingAngle);
    const Picture walking = shoot();
    const Extent stride = notWhite(walking, ankles, feet.y + 2);
    // Legs of 0.83 m swung 30 degrees either way put the boots some 0.8 m apart.
    EXPECT_GT(stride.right - stride.left, 0.65f * metre);
    EXPECT_LE(notWhite(walking).bottom, feet.y + 2) << "a swung leg rises, it does not sink into the ground";
}

TEST_F(RenderTest, ABikeWheelsRimTakesItsThirdMaterialAndTheTyreKeepsItsOwnColour) {
    // The game's own wheel: tyre and spokes in the main mesh, the rim under material slot 2,
    // which the bike run paints with the bike's colour. Seen square on its side (it lies along x).
    const std::filesystem::path models = Paths::assetsDir() / "models";
    const std::shared_ptr<const Model> model = Model::load(models / "bike_wheel.gltf");
    ASSERT_NE(model->slotMesh(2), nullptr) << "the rim is its own part";
    EXPECT_EQ(model->slotMesh(1), nullptr) << "nothing sits under the spokes' slot";
    Camera& cam = camera({3, 0, 0});
    cam.backgroundColor = Color::white();
    cam.transform().lookAt({0, 0, 0});
    GameObject& go = GameObject::create("Wheel");
    auto* r = go.addComponent<MeshRenderer>();
    r->model = AssetRef<Model>("bike_wheel.gltf", model);
    struct Case { const char* what; Color rim; };
    const Case cases[] = {{"red paint", Color(0.9f, 0.1f, 0.1f)}, {"blue paint", Color(0.1f, 0.2f, 0.9f)}};
    for (const Case& c : cases) {
        r->materials = {colour(Color::white()), colour(Color(0.6f, 0.6f, 0.6f)), colour(c.rim)};
        const Picture p = shoot();
        // Between two spokes, halfway out on the rim; and on the tyre beyond it.
        const float d = 0.17f / std::sqrt(2.f);
        const glm::ivec3 rim = p.at(pixelOf(cam, {0, d, d}).x, pixelOf(cam, {0, d, d}).y);
        const glm::ivec3 tyre = p.at(pixelOf(cam, {0, 0.3f, 0}).x, pixelOf(cam, {0, 0.3f, 0}).y);
        // Lit from aside the rim is darker than its paint, but of its hue: each channel in the
        // paint's proportion to the strongest.
        const float top = static_cast<float>(std::max({rim.r, rim.g, rim.b}));
        const float paintTop = std::max({c.rim.r, c.rim.g, c.rim.b});
        ASSERT_GT(top, 40.f) << c.what;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(static_cast<float>(rim[k]) / top, (k == 0 ? c.rim.r : k == 1 ? c.rim.g : c.rim.b) / paintTop, 0.12f)
                << c.what << ": channel " << k << " of the rim " << rim.r << "," << rim.g << "," << rim.b;
        EXPECT_LT(brightness(tyre), 120) << c.what << ": the tyre stays dark";
        EXPECT_EQ(RenderSystem::get().lastStats().meshInstances, 2) << "the main mesh and the rim; no draw for slot 1";
    }
}

TEST_F(RenderTest, AFileThatIsNoModelIsRefusedWithItsName) {
    const std::filesystem::path bad = file.string() + ".gltf";
    {
        std::ofstream out(bad);
        out << "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [";
    }
    try {
        (void)Model::load(bad);
        ADD_FAILURE() << "a broken file was read as a model";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(bad.filename().string()), std::string::npos) << e.what();
    }
    std::filesystem::remove(bad);
}

TEST_F(RenderTest, AScreenshotToAnUnwritablePlaceFailsWithAReason) {
    camera({0, 0, -5});
    std::string error;
    EXPECT_FALSE(RenderSystem::get().screenshotNow("/proc/cityfire/nope.png", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace cf
