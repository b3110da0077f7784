/*
 * Plays the interstitial through load, show, click and close, with the server's event raised by
 * hand. The fixture records the loaded, opening and closed events as text in notes, in the order
 * they arrive, and the scripted analytics keeps the logged events. Tests compare these with the
 * panel's state and the public counters, including the used-up, shorter-list, second-instance and
 * destroyed cases.
 */
#include "suite/ads/crosspromotion/CrossPromoInterstitial.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "suite/ads/crosspromotion/CrossPromoTestSupport.h"
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"
#include "suite/ads/crosspromotion/registerCrossPromotionTypes.h"

namespace cf {
namespace {

using ::testing::ElementsAre;

class HouseInterstitial : public ::testing::Test {
protected:
    void SetUp() override {
        suite::registerCrossPromotionTypes();
        flurry = cptest::addAnalyticsAndGate();
        // Subscribed before the interstitial exists, so no event of its life is missed. The
        // handlers capture the fixture, which is why TearDown() must empty these static events
        // before the fixture is gone.
        CrossPromoInterstitial::_onAdLoaded.add([this](const std::string& t) { notes.push_back("loaded " + t); });
        CrossPromoInterstitial::_onAdOpening.add([this](const std::string& t) { notes.push_back("opening " + t); });
        CrossPromoInterstitial::_onAdClosed.add([this](const std::string& t) { notes.push_back("closed " + t); });
        ad = &makeInterstitial();
        engine.tick(1.f / 60.f);  // first active: listens and binds the install button
    }
    void TearDown() override {
        for (auto* e : {&CrossPromoInterstitial::_onAdLoaded, &CrossPromoInterstitial::_onAdOpening,
                        &CrossPromoInterstitial::_onAdClosed})
            e->clear();
    }

    // Panel (inactive) holding the picture and the install button, as the splash scene has it.
    CrossPromoInterstitial& makeInterstitial() {
        // The component sits on the active root, not on the panel, so it gets its first tick while
        // the panel is still hidden. A second call points image and button at the new objects,
        // while ad still names the first interstitial.
        GameObject& root = GameObject::create("CrossPromoInterstitial");
        GameObject& panel = GameObject::create("InterstitialPanel", &root.transform());
        image = GameObject::create("AdImage", &panel.transform()).addComponent<Image>();
        GameObject& install = GameObject::create("Install", &panel.transform());
        install.addComponent<Image>();
        button = install.addComponent<Button>();
        panel.setActive(false);
        auto* c = root.addComponent<CrossPromoInterstitial>();
        // Filling these in after addComponent() is early enough: awake() does not read them, and
        // start(), which binds the install button, runs in the next tick.
        c->_interstitialPanel = Ref<GameObject>(&panel);
        c->_installButton = Ref<Button>(button);
        c->_adImage = Ref<Image>(image);
        return *c;
    }

    // Keeps the list in games so that tests can compare sprites with the icons they sent. The
    // handlers have run by the time this returns.
    void load(const std::vector<std::string>& packages) {
        games.clear();
        for (const std::string& p : packages) games.push_back(cptest::game(p));
        CrossPromotionServerController::_onInterstitialLoaded.raise(games);
    }
    bool panelShown() const { return ad->_interstitialPanel->activeSelf(); }

    Engine engine;
    Log::Capture log;
    std::shared_ptr<ScriptedFlurry> flurry;
    CrossPromoInterstitial* ad = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
    std::vector<AppDetails> games;
    std::vector<std::string> notes;
};

TEST_F(HouseInterstitial, ThreeGamesShowSixTimesInOrderThenNothingIsLoaded) {
    EXPECT_FALSE(ad->isLoaded());
    ad->showInterstitial();  // nothing loaded: nothing happens
    EXPECT_FALSE(panelShown());

    load({"com.tolmo.one", "com.tolmo.two", "com.tolmo.three"});
    EXPECT_TRUE(log.contains(
        "I TolmoLogsManager: CrossPromoInterstitial: CrossPromotionServerController__onInterstitialLoaded()"));
    EXPECT_THAT(notes, ElementsAre("loaded Interstitial"));
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(ad->maxCount, 6);
    EXPECT_EQ(image->activeSprite(), games[0].icon.get());

    // Two rounds over three games. Each close adds one to imprCount, so the flag holds through the
    // sixth show and drops at the sixth close, when the count reaches maxCount.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(ad->isLoaded()) << i;
        ad->showInterstitial();
        EXPECT_TRUE(panelShown());
        ad->hideInterstitial();
        EXPECT_FALSE(panelShown());
    }
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(ad->imprCount, 6);
    // The prefix would match click events too, so this also shows that closing without a click
    // logs none.
    EXPECT_THAT(cptest::eventsWithPrefix(*flurry, "cp_"),
                ElementsAre("cp_inter_Impr_com.tolmo.one", "cp_inter_Impr_com.tolmo.two", "cp_inter_Impr_com.tolmo.three",
                            "cp_inter_Impr_com.tolmo.one", "cp_inter_Impr_com.tolmo.two",
                            "cp_inter_Impr_com.tolmo.three"));
    // One loaded note, then an opening and a closed note for each of the six rounds: 13 in all.
    EXPECT_EQ(notes.size(), 1u + 12u);
    EXPECT_EQ(notes[1], "opening video");
    EXPECT_EQ(notes[2], "closed video");

    notes.clear();
    // Once used up, showInterstitial() returns before it raises the opening event, so notes stays
    // empty.
    ad->showInterstitial();
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(notes.empty());
}

TEST_F(HouseInterstitial, InstallOpensTheStorePageAndMovesOn) {
    load({"com.tolmo.one", "com.tolmo.two"});
    ad->showInterstitial();
    ASSERT_EQ(button->refusal(), "");
    button->click();
    EXPECT_THAT(cptest::eventsWithPrefix(*flurry, "cp_inter_clk_"), ElementsAre("cp_inter_clk_com.tolmo.one"));
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), "https://play.google.com/store/apps/details?id=com.tolmo.one");
    EXPECT_FALSE(panelShown());
    // The opened page belongs to the first game but the current package is already the second:
    // OnClick() uses the URL, then closes, and closing advances the index.
    EXPECT_EQ(ad->currentPackage, "com.tolmo.two");
    EXPECT_EQ(image->activeSprite(), games[1].icon.get());
    // A click ends in hideInterstitial(), so it uses up one impression just like a plain close.
    EXPECT_EQ(ad->imprCount, 1);
}

TEST_F(HouseInterstitial, ClosingBeforeAnyLoadAndAShorterSecondListAreSafe) {
    // With no games stored, closing still reports the event but returns before it counts or takes
    // the index modulo a list size of zero.
    ad->hideInterstitial();
    EXPECT_THAT(notes, ElementsAre("closed video"));
    EXPECT_EQ(ad->imprCount, 0);

    load({"com.tolmo.one", "com.tolmo.two", "com.tolmo.three"});
    ad->showInterstitial();
    ad->hideInterstitial();
    ad->showInterstitial();
    ad->hideInterstitial();  // index 2 now
    // Index 2 lies outside a list of one, so loading has to put it back to 0 before the entry is
    // read.
    load({"com.tolmo.four"});
    EXPECT_EQ(ad->currentIndex, 0);
    EXPECT_EQ(ad->currentPackage, "com.tolmo.four");
    EXPECT_EQ(ad->maxCount, 2);
    // Two impressions were counted before: the new list is used up by the next one.
    ad->showInterstitial();
    // imprCount goes from 2 to 3 and jumps past maxCount, which is 2. This is why
    // hideInterstitial() compares with >= and not with equality.
    ad->hideInterstitial();
    EXPECT_FALSE(ad->isLoaded());
}

TEST_F(HouseInterstitial, ASecondInterstitialRemovesItselfAndTheFirstStaysRegistered) {
    // The first interstitial is registered by now, so this one finds it in awake() and destroys
    // its own object.
    CrossPromoInterstitial& second = makeInterstitial();
    const Ref<GameObject> secondObject(&second.gameObject());
    engine.tick(1.f / 60.f);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(CrossPromoInterstitial::Instance(), ad);
    load({"com.tolmo.one"});
    // One note for one load, although two interstitials were created.
    EXPECT_THAT(notes, ElementsAre("loaded Interstitial"));  // only the first one listens
    EXPECT_EQ(CrossPromotionServerController::_onInterstitialLoaded.size(), 1u);
}

TEST_F(HouseInterstitial, SurvivesSceneChangesAndStopsListeningWhenDestroyed) {
    // awake() moved the object out of the ordinary scene, so a scene change does not take it away.
    EXPECT_EQ(&ad->gameObject().scene(), &engine.scenes().persistentScene());
    GameObject::destroy(ad->gameObject());
    engine.tick(1.f / 60.f);
    EXPECT_EQ(CrossPromoInterstitial::Instance(), nullptr);
    // onDestroy() has to drop the subscription, or the next download would call into a destroyed
    // object.
    EXPECT_TRUE(CrossPromotionServerController::_onInterstitialLoaded.empty());
}

}  // namespace
}  // namespace cf
