/*
 * Drives the real level selection scene and checks what a press leaves behind: button states,
 * stored preferences, recorded ad requests, logged events and the active scene's index. Most tests
 * begin with show, which stores the open-level count before it loads the scene, because the screen
 * reads the count while it builds its buttons. A load asked for by a press has not replaced the
 * scene when the press returns, so the tests step one more frame before they look at the active
 * index.
 */
#include "game/frontend/levelSelection.h"

#include <algorithm>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/FrontendTesting.h"
#include "game/progress/gameGlobals.h"

namespace cf {
namespace {

// A copy of what one level button shows at the moment of the call; take a new one after anything
// that rebuilds the buttons.
struct LevelButton {
    bool interactable;
    bool labelShown;
    std::string label;
    std::string picture;  // override sprite
};

// A button that cannot be found is recorded as a failure and gives an empty snapshot, so the
// calling test carries on. The button needs a label as its first child, plus its Button and Image.
LevelButton levelButton(int level) {
    const std::string path = "Levels/Level" + std::to_string(level);
    GameObject* go = GameObject::find(path);
    if (go == nullptr) {
        ADD_FAILURE() << path;
        return {};
    }
    const GameObject& label = go->transform().children().front()->gameObject();
    // The label's own active flag is read because that is the one refreshLevelButtons switches.
    return {go->getComponent<Button>()->interactable, label.activeSelf(), label.getComponent<Text>()->text,
            go->getComponent<Image>()->overrideSprite.path()};
}

class LevelSelectionTest : public testing::FrontendTest {
protected:
    void show(int openLevels) {
        PlayerPrefs::setInt("OPENLEVELS", openLevels);
        addAds().loadingShown = [] { return active("LoadingPanel"); };
        addAnalytics();
        load(2);
        frame();
        screen = GameObject::findObjectOfType<levelSelection>();
        ASSERT_NE(screen, nullptr);
    }
    void click(const std::string& path) {
        GameObject* go = find(path);
        ASSERT_NE(go, nullptr) << path;
        // click answers with a text when it refuses the press, so an empty one means the button
        // took it.
        const std::string refused = go->getComponent<Button>()->click();
        EXPECT_EQ(refused, "") << path;
    }
    levelSelection* screen = nullptr;
};

TEST_F(LevelSelectionTest, ButtonsUpToTheOpenCountAreOpenAndTheRestLocked) {
    // The counts lie below, inside, at and beyond the ten buttons: 0 shows 1 open level, 3 shows
    // 3, 10 and 25 both show 10.
    for (const int open : {0, 1, 3, 10, 25}) {
        SCOPED_TRACE("OPENLEVELS " + std::to_string(open));
        PlayerPrefs::setInt("OPENLEVELS", open);
        load(2);
        frame();
        // Level 1 is open whatever the count says, and no count opens more than there are.
        const int shown = std::clamp(open, 1, 10);
        for (int level = 1; level <= 10; ++level) {
            const LevelButton b = levelButton(level);
            if (level <= shown) {
                EXPECT_TRUE(b.interactable) << level;
                EXPECT_TRUE(b.labelShown) << level;
                EXPECT_EQ(b.label, std::to_string(level));
                EXPECT_EQ(b.picture, "");
            } else {
                EXPECT_FALSE(b.interactable) << level;
                EXPECT_FALSE(b.labelShown) << level;
                EXPECT_EQ(b.picture, "sprites/lock.png");
            }
        }
        // A stored 0 stays 0 although level 1 shows as open. This holds outside the editor only,
        // where refreshLevelButtons sets the count to 8.
        EXPECT_EQ(PlayerPrefs::getInt("OPENLEVELS"), open) << "showing the list never changes the count";
    }
}

TEST_F(LevelSelectionTest, ARewardedVideoOpensTheNextLevelAtOnceAndItsButtonStartsItOnce) {
    show(3);
    click("WatchVideoUnlockButton");
    EXPECT_EQ(ads->rewarded, std::vector<PlaceholderName>{PlaceholderName::LvlSelectionRewarded});
    EXPECT_EQ(events(), std::vector<std::string>{"watch-video-UnlcokLVL"});
    EXPECT_FALSE(levelButton(4).interactable) << "nothing before the video completes";

    ads->reward();
    EXPECT_EQ(PlayerPrefs::getInt("OPENLEVELS"), 4);
    EXPECT_TRUE(levelButton(4).interactable);
    EXPECT_EQ(levelButton(4).label, "4");
    EXPECT_FALSE(levelButton(5).interactable);
    // Buttons 1 to 3 have been through the rebuild twice while open, button 4 only once, and all
    // must end with one handler.
    for (int level = 1; level <= 4; ++level)
        EXPECT_EQ(find("Levels/Level" + std::to_string(level))->getComponent<Button>()->onClick.listenerCount(), 1u)
            << "the rebuild gives no button a second handler";

    click("Levels/Level4");
    EXPECT_EQ(PlayerPrefs::getInt("CURRENTLEVEL1"), 4);
    EXPECT_EQ(ads->interstitialPlacements(), std::vector<PlaceholderName>{PlaceholderName::LvlSelectNext});
    EXPECT_TRUE(active("VehicleShop")) << "this screen goes through the shops first";
}

TEST_F(LevelSelectionTest, ChoosingALevelStoresItThenLoadsThenAsksForTheInterstitial) {
    show(10);
    // Turns off the way through the shops, so levelPlay goes straight to realPlay.
    screen->OpenShopAfterPlay = false;
    click("Levels/Level7");
    EXPECT_TRUE(find("ButtonClick")->getComponent<AudioSource>()->isPlaying()) << "a level button clicks like the rest";
    EXPECT_EQ(PlayerPrefs::getInt("CURRENTLEVEL1"), 7);
    ASSERT_EQ(ads->interstitials.size(), 1u);
    EXPECT_EQ(ads->interstitials[0].placement, PlaceholderName::LvlSelectNext);
    // The cover's state was sampled inside ShowInterstitial. realPlay raises the cover right after
    // asking for the load, so true here proves that order.
    EXPECT_TRUE(ads->interstitials[0].loadingShown) << "the load is asked for before the interstitial";
    frame();
    EXPECT_EQ(activeIndex(), gameGlobals::scene_number_gamePlay);
}

TEST_F(LevelSelectionTest, TwoLevelPressesInOneFrameStartOneLoadOfTheFirst) {
    show(10);
    screen->OpenShopAfterPlay = false;
    click("Levels/Level2");
    // No frame runs between the two presses, so levelPlay returns early for level 5, before it
    // stores the level or asks for an ad.
    click("Levels/Level5");
    EXPECT_EQ(PlayerPrefs::getInt("CURRENTLEVEL1"), 2);
    EXPECT_EQ(ads->interstitials.size(), 1u);
    EXPECT_TRUE(screen->playRequested());
    frame();
    EXPECT_EQ(activeIndex(), 3);
}

TEST_F(LevelSelectionTest, GameTypeTakesOnlyZeroToTwo) {
    show(1);
    for (const int i : {0, 1, 2}) {
        screen->additional(i);
        // The default of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(PlayerPrefs::getInt("Game Type", -1), i);
    }
    for (const int i : {3, -1, 100}) {
        screen->additional(i);
        // A refused value leaves the 2 from the loop above in place.
        EXPECT_EQ(PlayerPrefs::getInt("Game Type", -1), 2) << i;
    }
}

TEST_F(LevelSelectionTest, TheScreenRunsAtNormalSpeedWhateverTheLevelLeft) {
    Time::setTimeScale(0.001f);
    show(1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
}

TEST_F(LevelSelectionTest, MusicFollowsTheSwitch) {
    gameGlobals::music = false;
    show(1);
    const AudioSource* music = find("LevelSelectionMusic")->getComponent<AudioSource>();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0.f);
    gameGlobals::music = true;
    // The screen reads the music switch in start only, so the change needs a fresh load.
    load(2);
    frame();
    // The source is looked up again because the earlier pointer belonged to the scene just
    // replaced.
    music = find("LevelSelectionMusic")->getComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
}

TEST_F(LevelSelectionTest, BackGoesToTheMainMenuAndShopOpensTheVehicleShop) {
    show(1);
    click("ShopButton");
    EXPECT_TRUE(active("VehicleShop"));
    EXPECT_FALSE(active("ExtinguisherShop"));
    click("BackButton");
    // The cover can still be seen here because the old scene stays until the next frame; the load
    // then goes from index 2 to 1.
    EXPECT_TRUE(active("LoadingPanel"));
    frame();
    EXPECT_EQ(activeIndex(), 1);
}

}  // namespace
}  // namespace cf
