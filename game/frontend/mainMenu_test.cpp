/*
 * Presses the real main menu scene's buttons and back key and checks the panels, mixer levels,
 * button pictures, stored values, events, ad requests and opened pages that follow. SetUp builds
 * the ads controller, the recording ads and the analytics before it loads the menu, because the
 * menu calls on them as soon as it wakes. The sound switches are globals that outlast a test, so
 * TearDown turns both on again. Panels and the active scene are read straight after a press or
 * after a stepped frame, depending on when the change takes effect.
 */
#include "game/frontend/mainMenu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/frontend/FrontendTesting.h"
#include "game/progress/gameGlobals.h"
#include "suite/ads/hooks/adsController.h"
#include "suite/ads/hooks/registerAdsHooksTypes.h"

namespace cf {
namespace {

// Starts from 1000, a level no mixer would hold, so a failed read also fails the comparison that
// follows. It sees what the menu wrote because loading the file gives the same mixer the menu
// uses.
float level(const char* mixerFile, const char* parameter) {
    float dB = 1000.f;
    EXPECT_TRUE(Assets::load<AudioMixer>(mixerFile)->getFloat(parameter, dB)) << mixerFile << " " << parameter;
    return dB;
}

// A missing button comes back as a readable text, so the failed comparison names it instead of the
// test crashing on null.
std::string overridePath(const char* button) {
    const GameObject* go = GameObject::find(button);
    if (go == nullptr) return "<" + std::string(button) + " not found>";
    return go->getComponent<Image>()->overrideSprite.path();
}

class MainMenuTest : public testing::FrontendTest {
protected:
    void SetUp() override {
        // The base set-up goes first: it opens the preferences and registers the types the scene
        // is built from.
        FrontendTest::SetUp();
        suite::registerAdsHooksTypes();
        // The splash controller with its overlay, as the splash scene leaves it.
        GameObject& controller = GameObject::create("adsController");
        // The tests keep this pointer after the menu loads, so the controller and its child must
        // outlive the load.
        canvas = &GameObject::create("NewGameCanvas", &controller.transform());
        controller.addComponent<adsController>()->newGameCanvas = Ref<GameObject>(canvas);
        addAds().loadingShown = [] { return active("LoadingPanel"); };
        addAnalytics();
        load(1);
        frame();  // the menu's start
        menu = GameObject::findObjectOfType<mainMenu>();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        gameGlobals::music = true;
        gameGlobals::sound = true;
        // The base closes the preferences, so it comes last.
        FrontendTest::TearDown();
    }

    GameObject* canvas = nullptr;
    mainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FirstShowSeedsTheStoreHidesTheCoverAndSetsTheMixersForBothSwitchesOn) {
    EXPECT_FALSE(active("LoadingPanel"));
    EXPECT_TRUE(canvas->activeSelf()) << "the new-games overlay shows over the menu";
    // The mark and the two level values come from onceInADevice, which the menu's start calls on
    // an empty store.
    EXPECT_EQ(PlayerPrefs::getInt("initOnce"), 100);
    EXPECT_EQ(PlayerPrefs::getInt("OPENLEVELS"), 1);
    EXPECT_EQ(PlayerPrefs::getInt("CURRENTLEVEL1"), 1);
    EXPECT_FLOAT_EQ(level("mixers/MainAudioMixer.json", "vM"), 1.f);
    EXPECT_FLOAT_EQ(level("mixers/MainAudioMixer.json", "vFX"), 0.f);
    EXPECT_FLOAT_EQ(level("mixers/MenuEffectsMixer.json", "Master"), 5.f);
    EXPECT_EQ(overridePath("MusicButton"), "");
    EXPECT_EQ(overridePath("SoundButton"), "");
    // mainMenu never starts this source itself.
    EXPECT_TRUE(find("MenuMusic")->getComponent<AudioSource>()->isPlaying()) << "the scene plays its own music";
}

// Each press is checked against the whole table, so a switch that disturbed the other one's levels
// or picture would show.
TEST_F(MainMenuTest, SwitchesSetTheMixerLevelsAndTogglePicturesByTheTable) {
    struct Step {
        const char* press;
        float vM, vFX, master;
        const char* musicPicture;
        const char* soundPicture;
    };
    // Each row builds on the one before. Both switches start on; the first row turns music off,
    // the second sound as well, the third music back on and the fourth sound, which ends where it
    // began.
    const Step steps[] = {
        {"MusicButton", -80, 0, 5, "sprites/music_off.png", ""},
        {"SoundButton", -80, -80, -80, "sprites/music_off.png", "sprites/sound_off.png"},
        {"MusicButton", 1, -80, -80, "", "sprites/sound_off.png"},
        {"SoundButton", 1, 0, 5, "", ""},
    };
    for (const Step& s : steps) {
        find(s.press)->getComponent<Button>()->click();
        EXPECT_FLOAT_EQ(level("mixers/MainAudioMixer.json", "vM"), s.vM) << s.press;
        EXPECT_FLOAT_EQ(level("mixers/MainAudioMixer.json", "vFX"), s.vFX) << s.press;
        EXPECT_FLOAT_EQ(level("mixers/MenuEffectsMixer.json", "Master"), s.master) << s.press;
        EXPECT_EQ(overridePath("MusicButton"), s.musicPicture) << s.press;
        EXPECT_EQ(overridePath("SoundButton"), s.soundPicture) << s.press;
    }
    EXPECT_TRUE(gameGlobals::music);
    EXPECT_TRUE(gameGlobals::sound);
}

TEST_F(MainMenuTest, PlayAsksForTheInterstitialBeforeLoadingTheLevelSelection) {
    find("PlayButton")->getComponent<Button>()->click();
    ASSERT_EQ(ads->interstitials.size(), 1u);
    EXPECT_EQ(ads->interstitials[0].placement, PlaceholderName::MainMenuPlay);
    // The flag was sampled while the ad was being asked for; playButton raises the cover as its
    // last step.
    EXPECT_FALSE(ads->interstitials[0].loadingShown) << "the interstitial comes first, then the load and its cover";
    EXPECT_TRUE(active("LoadingPanel"));
    EXPECT_EQ(events(), std::vector<std::string>{"play-btn-click"});
    frame();
    EXPECT_EQ(activeIndex(), 2);
}

TEST_F(MainMenuTest, TheBackKeyOpensTheExitDialogAndClosesItAgainAndNoCloses) {
    // One whole press takes two engine frames. The dialog changes in the second, when the key goes
    // up, and not while it is held.
    const auto backKey = [this] {
        InputState held;
        held.holdKey(KeyCode::Escape);
        Input::applyFrame(held, 1.f / 60.f);
        frame();
        Input::applyFrame(InputState{}, 1.f / 60.f);  // released: this frame's update sees the key go up
        frame();
        Input::applyFrame(InputState{}, 1.f / 60.f);  // the key's release is over: later frames see nothing
    };
    backKey();
    EXPECT_TRUE(active("PanelExit"));
    EXPECT_FALSE(canvas->activeSelf());
    backKey();
    EXPECT_FALSE(active("PanelExit")) << "a second back press closes the dialog, as No does";
    EXPECT_TRUE(canvas->activeSelf());
    // One event for two presses: opening goes through ButtonExit, which logs, and closing through
    // ButtonNo_Exit, which does not.
    EXPECT_EQ(events(), (std::vector<std::string>{"exit-btn-click"}));
    EXPECT_FALSE(Application::quitRequested());
    backKey();
    EXPECT_TRUE(active("PanelExit")) << "and a third opens it again";

    find("ExitNoButton")->getComponent<Button>()->click();
    EXPECT_FALSE(active("PanelExit"));
    EXPECT_TRUE(canvas->activeSelf());
    EXPECT_FALSE(Application::quitRequested());

    find("ExitButton")->getComponent<Button>()->click();
    // This capture starts after the dialog is opened and hides the fixture's own, so the quit line
    // found in it must come from the Yes press.
    const auto log = Log::capture();
    find("ExitYesButton")->getComponent<Button>()->click();
    // The quit is only recorded here, so the test can go on and read the log.
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_TRUE(log.contains("I quit: Yes on the main menu's exit question")) << ::testing::PrintToString(log.lines());
}

TEST_F(MainMenuTest, SettingsShowsItsInterstitialAndLogsItsEvent) {
    find("SettingsButton")->getComponent<Button>()->click();
    EXPECT_EQ(ads->interstitialPlacements(), std::vector<PlaceholderName>{PlaceholderName::SettingsBtn});
    EXPECT_EQ(events(), std::vector<std::string>{"settings-btn-click"});
    // The overlay is hidden by the settings press itself, without a frame in between.
    EXPECT_FALSE(canvas->activeSelf());
}

// The cases share one menu, so each must find the panel closed and the overlay back as the
// previous one left them.
TEST_F(MainMenuTest, MoreGamesOpensTheDeveloperPageOfTheRunningStoreOnly) {
    struct Case {
        RuntimePlatform platform;
        std::vector<std::string> opened;
    };
    // The list of opened pages grows over the whole test: Desktop adds none, Android the first,
    // and the iPhone row therefore expects the Android page followed by its own.
    const Case cases[] = {
        {RuntimePlatform::Desktop, {}},
        {RuntimePlatform::Android, {menu->developerPageAndroid}},
        {RuntimePlatform::IPhonePlayer, {menu->developerPageAndroid, menu->developerPageIOS}},
    };
    // Without these two checks, a scene that lacked the pages would still pass, since blank would
    // compare equal to blank.
    ASSERT_FALSE(menu->developerPageAndroid.empty());
    ASSERT_FALSE(menu->developerPageIOS.empty());
    for (const Case& c : cases) {
        Application::setPlatform(c.platform);
        find("MoreGamesButton")->getComponent<Button>()->click();
        EXPECT_TRUE(active("PanelMoreGames"));
        EXPECT_FALSE(canvas->activeSelf());
        find("MoreGamesYesButton")->getComponent<Button>()->click();
        EXPECT_FALSE(active("PanelMoreGames"));
        EXPECT_TRUE(canvas->activeSelf());
        EXPECT_EQ(Application::openedUrls(), c.opened);
    }
    find("MoreGamesButton")->getComponent<Button>()->click();
    find("MoreGamesNoButton")->getComponent<Button>()->click();
    EXPECT_FALSE(active("PanelMoreGames"));
    // The platform is still the iPhone one, where Yes would have added a third page, so a count of
    // 2 shows that No opened none.
    EXPECT_EQ(Application::openedUrls().size(), 2u) << "no opens nothing";
}

TEST_F(MainMenuTest, RateUsSendsItsEventAndOnAndroidOpensTheStorePage) {
    // Set before the press, because the page to open is chosen by the platform at that moment.
    Application::setPlatform(RuntimePlatform::Android);
    find("RateButton")->getComponent<Button>()->click();
    EXPECT_EQ(events(), std::vector<std::string>{"rateus-btn-click"});
    ASSERT_EQ(Application::openedUrls().size(), 1u);
    // Only the part that names the app is compared, so the address may begin in any form.
    EXPECT_NE(Application::openedUrls()[0].find("details?id=com.brisomar.cityfire"), std::string::npos);
}

TEST_F(MainMenuTest, TheMenuShowsAgainWithoutReseeding) {
    // SetUp has already shown the menu once and stored 1; the 6 stands for progress made since.
    // The second start calls onceInADevice again and must leave it alone.
    PlayerPrefs::setInt("OPENLEVELS", 6);
    load(1);
    frame();
    EXPECT_EQ(PlayerPrefs::getInt("OPENLEVELS"), 6);
}

}  // namespace
}  // namespace cf
