// The development aids (frame-rate readouts and test buttons, their switch) and the level
// tools (fonts, colliders), and every effect type read from a scene file.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/actors/frameRateButtons.h"
#include "game/actors/devAidsSwitch.h"
#include "game/actors/effectsTesting.h"
#include "game/actors/frameRateLabel.h"
#include "game/actors/maskStock.h"
#include "game/actors/editorMarker.h"
#include "game/actors/targetFacer.h"
#include "game/actors/showFPS.h"
#include "game/actors/fontReplacer.h"
#include "game/actors/modelColliderTool.h"
#include "game/actors/tweenGeneric.h"

namespace cf {
namespace {

using testing::EffectsTest;

// ---- frame-rate readouts ----------------------------------------------------------------

TEST_F(EffectsTest, ShowFpsSmoothsTheFrameTimeAndShowsTheRateRoundedUp) {
    GameObject& go = make("Fps");
    auto* text = go.addComponent<Text>();
    auto* fps = go.addComponent<showFPS>();
    fps->fpsText = text;
    // From 0, one frame of 0.05 s moves the smoothed time by a tenth, to 0.005 s, and 1 / 0.005
    // gives the 200 expected as text.
    frames(1, 0.05f);
    EXPECT_NEAR(fps->deltaTime, 0.005f, 1e-6f) << "a tenth of the way from 0 to the frame time";
    EXPECT_EQ(text->text, "200");

    // The gap to 0.04 shrinks by a tenth per frame, so after 200 frames practically nothing of it
    // is left.
    frames(200, 0.04f);
    EXPECT_NEAR(fps->deltaTime, 0.04f, 1e-4f);
    const int shown = std::stoi(text->text);
    EXPECT_EQ(shown, static_cast<int>(std::ceil(1.f / fps->deltaTime)));
    // 1 / 0.04 is 25, but a smoothed time a hair below 0.04 gives slightly more than 25, which
    // rounds up to 26. Both are right answers.
    EXPECT_TRUE(shown == 25 || shown == 26) << shown;

    // Stopped, the smoothed time runs down to nothing (or the least a float holds): the rate shown grows
    // and then stays at the last one that fits.
    Time::setTimeScale(0.f);
    // Each stopped frame keeps nine tenths of the smoothed time, so 0.04 falls below 1e-30 after
    // some 630 frames; 2000 leave ample room.
    frames(2000, 0.04f);
    EXPECT_LT(fps->deltaTime, 1e-30f);
    // Read as long long so that the parse itself cannot overflow. The rate grows by a factor of 1
    // / 0.9 per frame, so the last one that fits lies close under the limit, and the two bounds
    // below are wide enough for that.
    const long long last = std::stoll(text->text);
    EXPECT_GT(last, 100000000);
    EXPECT_LE(last, 1000000000);
}

TEST_F(EffectsTest, Fps3ShowsTheRateTwiceASecondOnItsOwnOverlayAtDepthTwo) {
    // The size is fixed because the expected rectangle is measured from the top of the screen.
    Screen::setSize({800.f, 600.f});
    GameObject& go = make("Fps3");
    auto* fps = go.addComponent<frameRateLabel>();
    frames(1, kFrame);
    EXPECT_EQ(fps->drawingDepth(), 2);
    realSeconds(0.2);
    EXPECT_EQ(fps->shown(), "FPS :60");

    ASSERT_NE(fps->drawnText(), nullptr);
    EXPECT_EQ(fps->drawnText()->text, "FPS :60") << "what is drawn is the label";
    const UiRect where = ui::screenRectOf(fps->drawnText()->gameObject());
    EXPECT_FLOAT_EQ(where.min.x, 5.f);
    // Screen y grows upwards here, so max.y is the top edge: 560 on a screen 600 high, with the
    // label reaching down 25 to 535.
    EXPECT_FLOAT_EQ(where.max.y, 600.f - 40.f) << "40 pixels down from the top";
    EXPECT_FLOAT_EQ(where.size().x, 100.f);
    EXPECT_FLOAT_EQ(where.size().y, 25.f);

    realSeconds(0.6);  // next sample at 30 frames a second
    // Forty frames of 1/30 s last 1.33 s, longer than two half-second samples, so the latest
    // sample holds no frames of the earlier pace.
    frames(40, 1.f / 30.f);
    EXPECT_EQ(fps->shown(), "FPS :30");
}

TEST_F(EffectsTest, Fps3ShowsPauseWheneverTheTimeScaleIsNotOneAndTheRateAgainAfter) {
    auto* fps = make("Fps3").addComponent<frameRateLabel>();
    realSeconds(0.3);
    ASSERT_EQ(fps->shown(), "FPS :60");
    // Nearly stopped, slowed, sped up and fully stopped: the label has to compare with exactly
    // one, not just test for zero. At scale 0 game time stands still, so the change to Pause
    // cannot depend on game time passing.
    for (float scale : {0.0001f, 0.5f, 2.f, 0.f}) {
        Time::setTimeScale(scale);
        realSeconds(1.2);
        EXPECT_EQ(fps->shown(), "Pause") << "time scale " << scale;
        Time::setTimeScale(1.f);
        // Waiting for the rate to come back also keeps the rows apart: a Pause left over from one
        // scale cannot satisfy the check of the next.
        realSeconds(1.5);
        EXPECT_EQ(fps->shown(), "FPS :60") << "after time scale " << scale;
    }
}

TEST_F(EffectsTest, TestFrameRateCSetsTheChosenRateAndLogsTheRateInForce) {
    struct Row {
        int choice;
        int rate;
    };
    // Rows run in order: an unknown choice keeps the rate of the row before.
    const Row rows[] = {{3, 70}, {0, -1}, {1, 50}, {2, 60}, {6, 60}, {4, 80}, {5, 300}, {-2, 300}};
    // One component serves all rows, since the unknown choices are judged by what came before: 6
    // follows 2 and must leave 60, -2 follows 5 and must leave 300.
    auto* test = make("Buttons").addComponent<frameRateButtons>();
    for (const Row& row : rows) {
        // A fresh capture per row lets the comparison below demand exactly one line, which an
        // unknown choice must log as well.
        Log::Capture log;
        test->function(row.choice);
        EXPECT_EQ(Application::targetFrameRate(), row.rate) << "choice " << row.choice;
        EXPECT_EQ(log.lines(), std::vector<std::string>{"I " + std::to_string(row.rate)}) << "choice " << row.choice;
    }
}

// ---- the switch -------------------------------------------------------------------------

TEST_F(EffectsTest, DevAidsShowOnlyWhenTheSceneOrTheCommandLineAsksForThem) {
    struct Row {
        bool on, wanted, shown;
    };
    // All four combinations of the two flags; either one is enough to show the aids.
    const Row rows[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    int i = 0;
    for (const Row& row : rows) {
        devAidsSwitch::wanted = row.wanted;
        GameObject& root = make("DevAids" + std::to_string(i++));
        // The root is inactive while it is put together, so the switch's awake waits for
        // setActive(true) below and finds both `on` and the child in place. Added to an active
        // root, it would decide before `on` was set.
        root.setActive(false);
        GameObject& aids = make("Aids", &root);
        aids.addComponent<frameRateLabel>();
        root.addComponent<devAidsSwitch>()->on = row.on;
        root.setActive(true);
        frames(1, kFrame);
        // The root is active by now, so the result depends on the child's own state, which is what
        // the switch sets.
        EXPECT_EQ(aids.activeInHierarchy(), row.shown) << "on " << row.on << " wanted " << row.wanted;
    }
    // The flag is static and the last row leaves it true; without this reset it would carry over
    // into later tests in the same process.
    devAidsSwitch::wanted = false;
}

// ---- fonts ------------------------------------------------------------------------------

class FontChangeTest : public EffectsTest {
protected:
    // Builds Menu with Title and an inactive Hidden holding Hint, plus Outside beside the menu.
    // The tool is pointed at Menu, so Hint checks that inactive branches are reached and Outside
    // that the change stays under the parent.
    void SetUp() override {
        EffectsTest::SetUp();
        GameObject& menu = make("Menu");
        make("Title", &menu).addComponent<Text>();
        GameObject& hidden = make("Hidden", &menu);
        make("Hint", &hidden).addComponent<Text>();
        hidden.setActive(false);
        make("Outside").addComponent<Text>();
        tool = make("Tool").addComponent<fontReplacer>();
        tool->parentT = &menu;
    }
    // Lists every text as name=font, inactive ones included (the true argument), so one comparison
    // shows both what changed and what was left alone. A text without a font of its own gives just
    // "Title=".
    std::vector<std::string> fonts() const {
        std::vector<std::string> out;
        for (Text* t : GameObject::findObjectsOfType<Text>(true)) out.push_back(t->gameObject().name() + "=" + t->font);
        return out;
    }
    fontReplacer* tool = nullptr;
};

TEST_F(FontChangeTest, BuildObjectGivesEveryTextUnderTheParentTheFontInactiveOnesToo) {
    tool->useThisFont = "fonts/DejaVuSans-Bold.ttf";
    Log::Capture log;
    tool->BuildObject();
    EXPECT_EQ(fonts(), (std::vector<std::string>{"Title=fonts/DejaVuSans-Bold.ttf", "Hint=fonts/DejaVuSans-Bold.ttf",
                                                 "Outside="}));
    // The four objects are Menu itself, Title, Hidden and Hint; the two texts are Title and Hint.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"I started!", "I 4 objects, 2 texts", "I completed!"}));
}

TEST_F(FontChangeTest, AFontThatIsNoAssetIsRefusedAndTheTextsKeepTheirs) {
    // A path that climbs out with .. or starts at the root may name a real file on the disk, yet
    // it must be refused just like a missing font.
    for (const char* bad : {"fonts/Missing.ttf", "../CMakeLists.txt", "/etc/hostname", ""}) {
        tool->useThisFont = bad;
        Log::Capture log;
        tool->BuildObject();
        EXPECT_EQ(fonts(), (std::vector<std::string>{"Title=", "Hint=", "Outside="})) << bad;
        // One error for the whole run, not one per text, and no completion line after it.
        EXPECT_EQ(log.errorCount(), 1) << bad;
        EXPECT_FALSE(log.contains("I completed!")) << bad;
    }
}

// ---- collider tools ---------------------------------------------------------------------

class TraverserTest : public EffectsTest {
protected:
    // Builds a model of seven transforms: the root, its children ziddi, Walls, Card and Crate, and
    // Bare and Ball under Walls. Four objects carry a renderer; of these Ball has a mesh collider,
    // Crate a box collider and a rigid body, Bare and Card neither. The counts in the tests below
    // follow from this. The root is returned inactive, so the tool does its work only once a test
    // activates it and can have a log capture ready first.
    GameObject& model(modelColliderTool::types_ what) {
        GameObject& root = make("Model");
        root.setActive(false);
        // The holder under which the setColliders run puts objects that cannot get a collider.
        make("ziddi", &root);
        GameObject& walls = make("Walls", &root);
        make("Bare", &walls).addComponent<MeshRenderer>()->mesh = PrimitiveMesh::Cube;
        GameObject& ball = make("Ball", &walls);
        ball.addComponent<MeshRenderer>()->mesh = PrimitiveMesh::Sphere;
        ball.addComponent<MeshCollider>()->setPrimitive(PrimitiveType::Sphere);
        GameObject& card = make("Card", &root);
        card.addComponent<MeshRenderer>()->mesh = PrimitiveMesh::Quad;
        GameObject& crate = make("Crate", &root);
        // This renderer gets no mesh, but still counts as a renderer in the tool's totals.
        crate.addComponent<MeshRenderer>();
        crate.addComponent<BoxCollider>();
        crate.addComponent<Rigidbody>();
        root.addComponent<modelColliderTool>()->whatDoYouWantToDo = what;
        return root;
    }
    // The result of find is dereferenced directly, so the path must lead to an existing object.
    static GameObject& at(const std::string& path) { return *GameObject::find(path); }
};

TEST_F(TraverserTest, DefTurnsEveryColliderIntoATriggerAndDropsTheirRigidBodies) {
    GameObject& root = model(modelColliderTool::types_::def);
    root.setActive(true);
    frames(1, kFrame);
    EXPECT_TRUE(at("Model/Crate").getComponent<BoxCollider>()->isTrigger());
    EXPECT_TRUE(at("Model/Walls/Ball").getComponent<MeshCollider>()->isTrigger());
    EXPECT_EQ(at("Model/Crate").getComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(at("Model/Walls/Bare").getComponent<Collider>(), nullptr) << "def adds nothing";
}

TEST_F(TraverserTest, SetCollidersGivesBareMeshesAMeshColliderAndSetsAsideWhatCannotHaveOne) {
    GameObject& root = model(modelColliderTool::types_::setColliders);
    Log::Capture log;
    root.setActive(true);
    frames(1, kFrame);
    auto* added = at("Model/Walls/Bare").getComponent<MeshCollider>();
    ASSERT_NE(added, nullptr);
    // The new collider takes its shape from the renderer's mesh, here the cube.
    EXPECT_EQ(added->primitive(), PrimitiveType::Cube);
    EXPECT_FALSE(added->isTrigger());
    EXPECT_EQ(at("Model/Walls/Ball").getComponents<Collider>().size(), 1u) << "objects with a collider are left";
    EXPECT_NE(GameObject::find("Model/ziddi/Card"), nullptr) << "a card has no solid shape: set aside";
    EXPECT_EQ(at("Model/ziddi/Card").getComponent<Collider>(), nullptr);
    // The two are Bare and Card. Only Bare can be given a collider, and a single error is expected
    // for the run.
    EXPECT_TRUE(log.contains("I traverseALL: 2 mesh renderers without a collider"));
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(TraverserTest, TestTraverserCountsChildrenRenderersAndTransforms) {
    GameObject& root = model(modelColliderTool::types_::testTraverser);
    Log::Capture log;
    root.setActive(true);
    frames(1, kFrame);
    // The children are the root's direct ones only, while renderers are counted at any depth and
    // the transforms include the root.
    EXPECT_TRUE(log.contains("I traverseALL: 4 children, 4 mesh renderers, 7 transforms")) << log.lines().size();
}

TEST_F(TraverserTest, DeleteCollidersRemovesEveryRenderersColliderOrOnlyMeshCollidersByKind) {
    struct Row {
        modelColliderTool::types_ what;
        bool boxLeft;
        const char* line;
    };
    // Ball's mesh collider goes in both runs. Crate's box collider goes only in the first, which
    // makes the counts 2 and 1.
    const Row rows[] = {{modelColliderTool::types_::deleteColliders, false, "I traverseALL: 2 colliders deleted"},
                        {modelColliderTool::types_::deleteColliders_meshCols, true, "I traverseALL: 1 mesh colliders deleted"}};
    for (const Row& row : rows) {
        GameObject& root = model(row.what);
        Log::Capture log;
        root.setActive(true);
        frames(1, kFrame);
        EXPECT_EQ(at("Model/Walls/Ball").getComponent<Collider>(), nullptr);
        EXPECT_EQ(at("Model/Crate").getComponent<BoxCollider>() != nullptr, row.boxLeft);
        EXPECT_TRUE(log.contains(row.line)) << row.line;
        // Both rows build a model under the same name, so the old one must be gone at once, or the
        // paths of the next row could lead to it.
        GameObject::destroyImmediate(root);
    }
}

// ---- scene files ------------------------------------------------------------------------

TEST_F(EffectsTest, EveryEffectReadsItsFieldsFromASceneFileByName) {
    // The type names in a scene file are not always the class names: lookAtTargetZ loads a
    // targetFacer, gizmoZ an editorMarker, fps3 a frameRateLabel and mask_placement a maskStock.
    // Existing scenes depend on those strings and on the field names, so renaming one in the code
    // has to leave its file name alone.
    engine.scenes().loadSceneTextNow(R"({ "name": "effects", "objects": [
        { "id": "target", "name": "Target", "position": [0, 0, 5] },
        { "name": "Turret", "components": [ { "type": "lookAtTargetZ", "type_": "t2", "speed": 3, "target": { "ref": "target" } } ] },
        { "name": "Fall", "components": [ { "type": "tweenGeneric", "enabled": false, "mode": "rotate", "rot": [90, 0, 0],
            "time": 0.5, "delay": 0.25, "easeT": "easeOutBounce", "loopT": "pingPong", "isLocal": true } ] },
        { "name": "Marker", "components": [ { "type": "gizmoZ", "size_y": 2, "color": [1, 0, 0], "type_": "line" } ] },
        { "name": "Tool", "components": [ { "type": "traverseALL", "whatDoYouWantToDo": "testTraverser" } ] },
        { "name": "Counter", "components": [ { "type": "fps3", "recc": { "x": 1, "y": 2, "width": 3, "height": 4 },
            "gui1": { "fontSize": 20, "textColor": [0, 1, 0], "alignment": "MiddleCenter" } } ] },
        { "name": "Effects", "components": [
            { "type": "blinkEffect", "delay": 1 }, { "type": "blinkEffectText", "time": 2 }, { "type": "scaleEffect", "time": 0.5 },
            { "type": "rotate_script", "speed": 1 }, { "type": "rotateAllChilds", "speed": 2 }, { "type": "wheelGhumao", "speed": 3 },
            { "type": "emergency_light_cont", "value": 0.5 }, { "type": "lookAtScript" }, { "type": "transform_l" },
            { "type": "shaderOffsetExcavator", "spdX": 1 }, { "type": "paintChange", "zOpt": true },
            { "type": "randomTexture" }, { "type": "randomColorsAndAssign", "arraySize": 0 }, { "type": "enemySettingScript" },
            { "type": "scrollsMoveCont", "iterations": 3 }, { "type": "GUI_EXAMPLE" }, { "type": "showFPS" },
            { "type": "TestFrameRateC" }, { "type": "textChangeEScript" }, { "type": "devAidsSwitch", "on": true } ] },
        { "name": "Masks", "components": [ { "type": "mask_placement" } ] } ] })",
                                     "effects.json");
    auto& look = *GameObject::find("Turret")->getComponent<targetFacer>();
    EXPECT_EQ(look.type, targetFacer::types::t2);
    // The file refers to the object by its id, and the reference arrives as that object's
    // transform.
    EXPECT_EQ(look.target.get(), &GameObject::find("Target")->transform());
    auto& fall = *GameObject::find("Fall")->getComponent<tweenGeneric>();
    EXPECT_EQ(fall.mode, tweenGeneric::modes::rotate);
    EXPECT_EQ(fall.easeT, EaseType::easeOutBounce);
    EXPECT_EQ(fall.loopT, LoopType::pingPong);
    EXPECT_FALSE(fall.enabled());
    auto& marker = *GameObject::find("Marker")->getComponent<editorMarker>();
    EXPECT_EQ(marker.type_, editorMarker::types::line);
    EXPECT_FLOAT_EQ(marker.size_y, 2.f);
    auto& counter = *GameObject::find("Counter")->getComponent<frameRateLabel>();
    EXPECT_FLOAT_EQ(counter.recc.height, 4.f);
    EXPECT_EQ(counter.gui1.alignment, TextAnchor::MiddleCenter);
    // An entry that was dropped or added twice while loading would change this count.
    EXPECT_EQ(GameObject::find("Effects")->components().size(), 21u) << "the transform and twenty effects";
    // The static list is already set when loading returns, before any frame has run.
    EXPECT_EQ(maskStock::listMasks.get(), GameObject::find("Masks"));
    // No check follows: the effects, most of them with default fields and nothing to work on, just
    // have to get through two frames.
    frames(2, kFrame);
}

TEST_F(EffectsTest, AMisspelledEffectFieldIsRejectedWithItsPlace) {
    try {
        // The field is spelt "sped" instead of "speed"; loading must throw rather than skip it and
        // leave the default in force.
        engine.scenes().loadSceneTextNow(
            R"({ "name": "bad", "objects": [ { "name": "Sign", "components": [ { "type": "rotate_script", "sped": 1 } ] } ] })",
            "bad.json");
        // Reached only if loading did not throw. FAIL records the failure and returns, so the
        // handler below is not involved.
        FAIL() << "loaded";
    } catch (const std::exception& e) {
        // The message has to name both the wrong field and the object it sits on, so that the spot
        // can be found in a large scene.
        EXPECT_NE(std::string(e.what()).find("sped"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Sign"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace cf
