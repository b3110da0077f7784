/*
 * Drives the banner and the task effects inside a loaded level scene. Each test opens a level with
 * the extra objects of kEffects, starts gameplay through the panel controller and then reads the
 * bar, its text, the particle systems or the log. Game time is advanced by hand, so each wait is
 * chosen to fall clearly before or after a delay in the component.
 */
#include "game/missions/missionFeedback.h"

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/motion/ParticleSystem.h"
#include "game/missions/stagingTesting.h"

namespace cf {
namespace {

// Levels 1 and 2 have a dialogue node, level 3 none.
const char* const kEffects = R"(,
  { "id": "fx", "name": "Effects", "components": [ { "type": "moduleAfterEffects",
      "taskParticles": [ { "ref": "fx0" }, { "ref": "fx1" } ], "bar": { "ref": "bar" }, "barUI": { "ref": "barText" },
      "parentSimpleDialouges": { "ref": "dialogues" } } ],
    "children": [
      { "id": "fx0", "name": "TaskFx", "components": [ { "type": "ParticleSystem", "playOnAwake": false, "looping": false } ] },
      { "id": "fx1", "name": "TaskFxSmall", "components": [ { "type": "ParticleSystem", "playOnAwake": false, "looping": false } ] } ] },
  { "id": "bar", "name": "DialogueBar", "active": false, "children": [
      { "id": "barText", "name": "BarText", "components": [ { "type": "Text", "text": "placeholder" } ] } ] },
  { "id": "dialogues", "name": "Dialogues", "children": [ { "name": "D1" }, { "name": "D2" } ] })";

// The helpers go through the live scene on each call, so open() must run before fx() or barShown()
// is used.
class BannerTest : public testing::StagingTest {
protected:
    void open(int level) {
        loadLevel(level, kEffects);
        // The scene text sets no SM field, so the sound manager is wired here; without it the task
        // sound would be skipped.
        fx().SM = soundManager::instance;
    }
    missionFeedback& fx() { return *missionFeedback::instance; }
    bool barShown() { return obj("DialogueBar").activeSelf(); }
};

TEST_F(BannerTest, TheBarFollowsTheControlsOnlyOnceADialogueWasAsked) {
    open(1);
    ui().OK_gameplayStart();
    frames(2);
    // No dialogue has been requested, so xOnce is still false and this call must have no effect.
    fx().hideFB(true);
    ui().showControls();
    EXPECT_FALSE(barShown()) << "no dialogue yet: showing the controls leaves the bar hidden";

    fx().showDial(3);
    // A tenth of a second covers the 0.01 s wait at the head of the routine; gameplay has already
    // started, so the second wait ends at once.
    gameSeconds(0.1);
    EXPECT_TRUE(barShown());
    EXPECT_EQ(text("BarText"), "") << "the line is cleared; the words come from the scene";
    ui().pauseButton();
    EXPECT_FALSE(barShown());
    ui().resumeButton();
    EXPECT_TRUE(barShown());
    ui().hideControls();
    EXPECT_FALSE(barShown());
    ui().showControls();
    // Together with the 0.1 s above this passes the 3 s delay, so HideBar has run: the count is 1
    // while the bar stays up.
    gameSeconds(3.5);
    EXPECT_TRUE(barShown()) << "the display time running out does not hide the bar";
    EXPECT_EQ(fx().dialoguesShown(), 1);
}

TEST_F(BannerTest, ADialogueAskedBeforeGameplayStartsShowsOnlyOnceItHas) {
    open(1);
    Time::setTimeScale(1.f);  // the objective panel's freeze aside, only the flag holds it back
    fx().showDial(3);
    // Far longer than the routine's 0.01 s wait, so a bar that is still hidden proves the gameplay
    // flag is what holds it.
    gameSeconds(2.0);
    EXPECT_FALSE(barShown());
    ui().OK_gameplayStart();
    frames(2);
    EXPECT_TRUE(barShown());
}

TEST_F(BannerTest, ALevelWithoutADialogueNodeShowsNoBanner) {
    open(3);
    ui().OK_gameplayStart();
    fx().showDial(3);
    // Longer than the 3 s delay, so a HideBar call scheduled by mistake would have shown up in the
    // count.
    gameSeconds(4.0);
    EXPECT_FALSE(barShown());
    EXPECT_EQ(fx().dialoguesShown(), 0);
    // The placeholder survives because the routine ends on the level check, ahead of the line that
    // clears the text.
    EXPECT_EQ(text("BarText"), "placeholder");
}

TEST_F(BannerTest, TheBannerLinkGoesWithTheComponent) {
    open(1);
    ASSERT_TRUE(levelLinks::banner().has_value());
    GameObject::destroy(obj("Effects"));
    // One frame lets the requested destruction take place and onDestroy withdraw the link.
    frames(1);
    EXPECT_FALSE(levelLinks::banner().has_value());
    ui().pauseButton();  // nothing left to hide: no crash
}

TEST_F(BannerTest, TaskEffectsPlayAtThePointWithTheTaskSound) {
    open(1);
    ui().OK_gameplayStart();
    frames(2);
    struct Case {
        const char* effect;
        std::function<void(missionFeedback&, glm::vec3)> play;
    };
    // The last case reaches the small effect by its index, which pins the small shortcut to index
    // 1.
    const Case cases[] = {
        {"TaskFx", [](missionFeedback& m, glm::vec3 p) { m.playTaskComplete(p); }},
        {"TaskFxSmall", [](missionFeedback& m, glm::vec3 p) { m.playTaskCompleteSmall(p); }},
        {"TaskFxSmall", [](missionFeedback& m, glm::vec3 p) { m.playTaskCompleteByIndex(p, 1); }},
    };
    AudioSource& taskSound = *obj("STask").getComponent<AudioSource>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // Sound and particles are reset before each case, so a pass can't be left over from the
        // case before; the small effect is played twice in this table.
        taskSound.stop();
        obj(c.effect).getComponent<ParticleSystem>()->clear();
        obj(c.effect).getComponent<ParticleSystem>()->stop();
        const glm::vec3 at{3.f, 1.f, -7.f};
        c.play(fx(), at);
        EXPECT_LT(glm::distance(obj(c.effect).transform().position(), at), 1e-4f);
        EXPECT_TRUE(obj(c.effect).getComponent<ParticleSystem>()->isEmitting());
        EXPECT_TRUE(taskSound.isPlaying());
    }
}

TEST_F(BannerTest, AnEffectIndexOutOfRangeIsAnErrorLine) {
    open(1);
    // The list holds two effects, so 5 lies past the end and -1 before the start; each must log
    // exactly one error.
    auto log = Log::capture();
    fx().playTaskCompleteByIndex({0, 0, 0}, 5);
    fx().playTaskCompleteByIndex({0, 0, 0}, -1);
    EXPECT_EQ(log.errorCount(), 2);
}

TEST_F(BannerTest, RandomIndicesStayInsideTheList) {
    EXPECT_EQ(missionFeedback::getIndex({}), 0);
    // The three entries are null references, which is enough because getIndex reads the size and
    // not the contents.
    const std::vector<Ref<GameObject>> three(3);
    std::vector<int> seen(3, 0);
    // If the draw is even, the chance that 200 draws miss one of three indices is negligible, so
    // the final check doesn't depend on luck.
    for (int i = 0; i < 200; ++i) {
        const int k = missionFeedback::getIndex(three);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 3);
        ++seen[static_cast<std::size_t>(k)];
    }
    for (int n : seen) EXPECT_GT(n, 0) << "every index comes up";
}

}  // namespace
}  // namespace cf
