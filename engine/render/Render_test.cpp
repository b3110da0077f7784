#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <stb_image.h>

#include "engine/core/CoreLog.h"
#include "engine/core/CoreTesting.h"
#include "engine/core/Transform.h"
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
