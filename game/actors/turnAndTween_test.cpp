// Objects that face a target, generic tweens, scrolling textures, and the screen helpers that
// page a strip or swap panels.
#include <gtest/gtest.h>

#include "engine/motion/Animator.h"
#include "engine/platform/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/dragPanelSwitch.h"
#include "game/actors/effectsTesting.h"
#include "game/actors/lookAtScript.h"
#include "game/actors/targetFacer.h"
#include "game/actors/pageStripScroller.h"
#include "game/actors/textureScroller.h"
#include "game/actors/playerHeadWatcher.h"
#include "game/actors/tweenGeneric.h"
#include "game/play/gameController.h"

namespace cf {
namespace {

using testing::EffectsTest;

constexpr float kFixed = 0.02f;  // one physics step per frame

TEST_F(EffectsTest, LookAtScriptFacesItsTargetWhereverItGoes) {
    GameObject& arrow = make("Arrow");
    GameObject& checkpoint = make("Checkpoint", nullptr, {10, 0, 0});
    auto* look = arrow.addComponent<lookAtScript>();
    frames(1, kFrame);
    EXPECT_FLOAT_EQ(arrow.transform().localEulerAngles().y, 0.f) << "no target: it stays as it is";

    look->target = &checkpoint.transform();
    frames(1, kFrame);
    EXPECT_LT(angleTo(arrow.transform(), checkpoint.transform().position()), 0.01f);
    // The new place is behind, above and on the other side, so a rotation worked out only once
    // would fail the next check.
    checkpoint.transform().setPosition({-3, 4, -8});
    frames(1, kFrame);
    EXPECT_LT(angleTo(arrow.transform(), checkpoint.transform().position()), 0.01f);
}

// Runs the three types side by side against one target, so that a single pass of steps shows how
// they differ.
TEST_F(EffectsTest, LookAtTargetZFacesAtOnceTurnsSmoothlyOrHoldsStillByType) {
    GameObject& target = make("Target", nullptr, {0, 0, -10});  // straight behind every turret
    struct Row {
        targetFacer::types type;
        GameObject* turret;
    };
    std::vector<Row> rows;
    for (auto type : {targetFacer::types::def, targetFacer::types::t1, targetFacer::types::t2}) {
        GameObject& turret = make("Turret" + std::to_string(static_cast<int>(type)));
        auto* look = turret.addComponent<targetFacer>();
        look->type = type;
        look->speed = 10.f;  // a tenth of the way per step
        look->target = &target.transform();
        rows.push_back({type, &turret});
    }
    frames(1, kFixed);

    // The loop pushed its rows in the order def, t1, t2, and these indices rely on that order.
    const Transform& def = rows[0].turret->transform();
    const Transform& smooth = rows[1].turret->transform();
    const Transform& still = rows[2].turret->transform();
    EXPECT_LT(angleTo(def, target.transform().position()), 0.01f);
    // The helper is made in start, so it exists only once the first frame has run.
    ASSERT_NE(rows[1].turret->getComponent<targetFacer>()->helper(), nullptr) << "t1 makes its helper child";
    EXPECT_EQ(rows[1].turret->getComponent<targetFacer>()->helper()->parent(), &smooth);
    EXPECT_EQ(rows[0].turret->transform().childCount(), 0) << "only t1 needs a helper";
    // The target lies half a turn away, so lerp mixes 0.9 of the old quaternion with 0.1 of the
    // new one. Normalized, that is a turn of 2 * atan(0.1 / 0.9), about 12.7 degrees, which leaves
    // roughly 167 and fits between the two bounds.
    const float afterOne = angleTo(smooth, target.transform().position());
    EXPECT_GT(afterOne, 100.f) << "a smooth turn takes more than one step";
    EXPECT_LT(afterOne, 180.f);
    EXPECT_NEAR(angleTo(still, target.transform().position()), 180.f, 0.01f);

    // Each step mixes in a tenth of the target rotation again, so the remaining angle keeps
    // shrinking without overshooting. Near the end it loses about a tenth per step, and a hundred
    // steps bring it well under one degree.
    frames(100, kFixed);
    EXPECT_LT(angleTo(smooth, target.transform().position()), 1.f) << "and gets there";
    EXPECT_NEAR(angleTo(still, target.transform().position()), 180.f, 0.01f);
}

// The watcher is given no target of its own here; it has to reach the head through the
// controller's current player and that player's Animator.
TEST_F(EffectsTest, TransformLWatchesTheHeadOfTheLevelsCurrentPlayer) {
    GameObject& player = make("Player", nullptr, {5, 0, 5});
    GameObject& head = make("Head", &player, {0, 1.7f, 0});
    player.addComponent<Animator>()->headBone = &head.transform();
    GameObject& level = make("Level");
    level.setActive(false);  // a bare controller: only its current player matters here
    auto* gc = level.addComponent<gameController>();
    gc->currentPlayer = &player;
    // The level object is inactive, so the test sets the instance by hand, and does so before the
    // watcher gets its first frame.
    gameController::instance = gc;

    GameObject& bystander = make("Bystander");
    auto* watcher = bystander.addComponent<playerHeadWatcher>();
    frames(1, kFrame);
    EXPECT_EQ(watcher->watchedHead(), &head.transform());
    EXPECT_LT(angleTo(bystander.transform(), head.transform().position()), 0.01f);
    // The head is a child of the player and travels with it, so the watcher has to read the head's
    // position afresh to pass the last check.
    player.transform().setPosition({-5, 0, 2});
    frames(1, kFrame);
    EXPECT_LT(angleTo(bystander.transform(), head.transform().position()), 0.01f);
}

TEST_F(EffectsTest, TransformLWithoutALevelControllerStaysPut) {
    GameObject& bystander = make("Bystander");
    auto* watcher = bystander.addComponent<playerHeadWatcher>();
    // No controller or player is made in this test, so there is no head to find and the rotation
    // has to stay at its starting value.
    frames(2, kFrame);
    EXPECT_EQ(watcher->watchedHead(), nullptr);
    EXPECT_FLOAT_EQ(bystander.transform().localEulerAngles().y, 0.f);
}

TEST_F(EffectsTest, ShaderOffsetScrollsTheTextureBySpeedOverOffsetAlongTheAxisEachFrame) {
    GameObject& track = make("Track");
    auto* scroll = track.addComponent<textureScroller>();
    scroll->mat = std::make_shared<Material>();
    scroll->spdX = 0.5f;
    scroll->offset = 2.f;
    scroll->axis_ = {1.f, -2.f};
    // The speed is 0.5 / 2 = 0.25 per frame, whatever the frame's length. Three frames along (1,
    // -2) add up to 0.75 and -1.5.
    frames(3, kFrame);
    EXPECT_NEAR(scroll->mat->mainTextureOffset.x, 0.75f, 1e-5f);
    EXPECT_NEAR(scroll->mat->mainTextureOffset.y, -1.5f, 1e-5f);
}

TEST_F(EffectsTest, ShaderOffsetWithAZeroOffsetSaysSoOnceAndLeavesTheTexture) {
    // The capture has to exist before the frames run, or the error logged in the first of them
    // would not be counted.
    Log::Capture log;
    GameObject& track = make("Track");
    auto* scroll = track.addComponent<textureScroller>();
    scroll->mat = std::make_shared<Material>();
    scroll->spdX = 0.5f;
    scroll->offset = 0.f;
    scroll->axis_ = {1.f, 0.f};
    // 0.5 / 0 is infinite, so each of the five updates returns before touching the material. Only
    // the first one logs, because reportedBadOffset is set from then on.
    frames(5, kFrame);
    EXPECT_EQ(scroll->mat->mainTextureOffset, glm::vec2(0.f));
    EXPECT_EQ(log.errorCount(), 1);
}

// ---- generic tweens ---------------------------------------------------------------------

struct TweenCase {
    tweenGeneric::modes mode;
    const char* label;
};

// Runs the same timing checks once per tween mode; only the transform property that is read back
// differs.
class TweenGenericTest : public EffectsTest, public ::testing::WithParamInterface<TweenCase> {
protected:
    // Reads the property that the mode drives, in local terms, to match the isLocal flag the test
    // sets.
    static glm::vec3 valueOf(const Transform& t, tweenGeneric::modes mode) {
        switch (mode) {
        case tweenGeneric::modes::move: return t.localPosition();
        case tweenGeneric::modes::rotate: return t.localEulerAngles();
        case tweenGeneric::modes::scale: return t.localScale();
        }
        // Reached only by a value outside the enum, since each named mode returns from the switch.
        return {};
    }
};

TEST_P(TweenGenericTest, TweensToRotWithItsTimingOnceFirstEnabled) {
    // The parent stands away from the origin so that local and world space differ. A move to a
    // world x of 0 would leave the local x at -100 and fail the last check.
    GameObject& parent = make("Parent", nullptr, {100, 0, 0});
    GameObject& go = make("Enemy", &parent);
    go.transform().setLocalScale(glm::vec3(1.f));
    auto* tween = go.addComponent<tweenGeneric>();
    // Disabled before any frame has run, so start has not been called yet and the settings below
    // are in place when it is.
    tween->setEnabled(false);
    tween->mode = GetParam().mode;
    tween->pos = {7, 7, 7};  // not used by any kind
    tween->rot = {0, 90, 0};
    tween->time = 1.f;
    tween->delay = 0.5f;
    tween->isLocal = true;
    tween->easeT = EaseType::linear;
    const glm::vec3 before = valueOf(go.transform(), GetParam().mode);

    // Delay and time add up to 1.5 seconds, so a tween that ignored the disabled state would be
    // finished by now.
    gameSeconds(2.0);
    EXPECT_EQ(valueOf(go.transform(), GetParam().mode), before) << "waits while disabled";

    tween->setEnabled(true);
    // The first frame after enabling runs start, and the delay counts from there.
    frames(1, kFrame);
    gameSeconds(0.4);
    EXPECT_EQ(valueOf(go.transform(), GetParam().mode), before) << "the delay";
    // One second has now passed since the tween began: 0.5 of delay and 0.5 of movement. From 0
    // the midpoint is 45, from a scale of 1 it is 45.5. At about 90 units per second, the
    // tolerance of 3 allows for roughly 0.03 seconds of frame timing.
    gameSeconds(0.6);
    const glm::vec3 half = valueOf(go.transform(), GetParam().mode);
    EXPECT_NEAR(half.y, before.y + (90.f - before.y) / 2.f, 3.f) << "halfway after half the time, linear";
    // This brings the total to 1.6 seconds, just past the 1.5 the tween needs, so the end value
    // must be exact.
    gameSeconds(0.6);
    const glm::vec3 end = valueOf(go.transform(), GetParam().mode);
    EXPECT_NEAR(end.y, 90.f, 1e-3f);
    EXPECT_NEAR(end.x, 0.f, 1e-3f);
}

// The label becomes the last part of each test's name, so it has to be unique and made of letters,
// digits or underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Kinds, TweenGenericTest,
                         ::testing::Values(TweenCase{tweenGeneric::modes::move, "move"},
                                           TweenCase{tweenGeneric::modes::rotate, "rotate"},
                                           TweenCase{tweenGeneric::modes::scale, "scale"}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- screen helpers ---------------------------------------------------------------------

TEST_F(EffectsTest, ScrollsMoveContPagesWithinItsIterationsSlidingOneOffsetInASecond) {
    GameObject& strip = make("Strip");
    auto* rect = strip.addComponent<RectTransform>();
    // With an offset of 100, the first page rests at x = -50 and the second at 50. The y value is
    // there to show that paging leaves it alone.
    rect->anchoredPosition = {-50.f, 20.f};
    GameObject& arrows = make("Arrows");
    auto* scroll = arrows.addComponent<pageStripScroller>();
    scroll->toMove = rect;
    scroll->offset = 100.f;
    frames(1, kFrame);

    scroll->right();
    // Half of a one-second slide covers 50 of the 100 units, from -50 to 0. The wait of 0.6 that
    // follows runs past the end, so the resting place can be compared exactly.
    gameSeconds(0.5);
    EXPECT_NEAR(rect->anchoredPosition.x, 0.f, 2.f) << "halfway, linear";
    gameSeconds(0.6);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50.f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 20.f);
    EXPECT_EQ(scroll->page(), 2);

    // The test leaves the number of pages at its default, which makes page 2 the last; a further
    // press must change neither position nor page.
    scroll->right();  // already on the last page
    gameSeconds(1.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50.f);
    EXPECT_EQ(scroll->page(), 2);

    scroll->left();
    gameSeconds(1.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -50.f);
    scroll->left();  // already on the first page
    gameSeconds(1.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -50.f);
    EXPECT_EQ(scroll->page(), 1);

    // A refused press must not count as a page turn: had the extra left moved the page below 1,
    // this press would not end at 50.
    scroll->right();
    gameSeconds(1.1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 50.f) << "right works again after left";
}

TEST_F(EffectsTest, GuiExampleShowsNoneTheFirstOrTheSecondPanel) {
    struct Row {
        int choice;
        bool first, second;
    };
    // Every row starts from both panels shown; an unknown choice keeps that.
    const Row rows[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {-1, true, true}};
    GameObject& a = make("DragA");
    GameObject& b = make("DragB");
    auto* gui = make("Gui").addComponent<dragPanelSwitch>();
    gui->DRAG_O = &a;
    gui->DRAG_O2 = &b;
    // Both panels are shown again before each row, so no row depends on what the one before it
    // hid.
    for (const Row& row : rows) {
        a.setActive(true);
        b.setActive(true);
        gui->OnGui1(row.choice);
        EXPECT_EQ(a.activeSelf(), row.first) << "choice " << row.choice;
        EXPECT_EQ(b.activeSelf(), row.second) << "choice " << row.choice;
    }
    // The last row left both panels shown, so this checks that choice 1 copes with the missing
    // second panel and keeps the first one visible.
    gui->DRAG_O2 = nullptr;
    gui->OnGui1(1);  // a missing panel is skipped
    EXPECT_TRUE(a.activeSelf());
}

}  // namespace
}  // namespace cf
