/*
 * Drives the rotating icon button through its public calls, with the server's icon event raised by
 * hand in place of a download. The fixture builds the panel, icon, badge and close button, wires
 * them to the client and ticks once before a test body runs. Tests then feed game lists through
 * load(), move time on with realSeconds(), and read the result from the scene objects, the log,
 * the recorded analytics events and the opened URLs.
 */
#include "suite/ads/crosspromotion/CrossPromoClientController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "suite/ads/crosspromotion/CrossPromoTestSupport.h"
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"
#include "suite/ads/crosspromotion/registerCrossPromotionTypes.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using Screen = CrossPromoClientController::ScreeName;
using Show = CrossPromoClientController::StatusOfCrossButtonShow;

// The panel can be out of sight in two independent ways, and the tests keep them apart:
// panelScale() is 0 or 1 as screens hide or show it, while activeSelf() follows loading and the
// player's close button. After a load the panel is active but still at scale 0.
class IconButton : public ::testing::Test {
protected:
    void SetUp() override {
        suite::registerCrossPromotionTypes();
        flurry = cptest::addAnalyticsAndGate();
        GameObject& root = GameObject::create("CrossPromoClient");
        panel = &GameObject::create("CrossPromoPanel", &root.transform());
        GameObject& icon = GameObject::create("Icon", &panel->transform());
        iconImage = icon.addComponent<Image>();
        button = icon.addComponent<Button>();
        badge = GameObject::create("Badge", &panel->transform()).addComponent<Image>();
        hide = &GameObject::create("Close", &panel->transform());
        client = root.addComponent<CrossPromoClientController>();
        client->_crossPromoBtn = Ref<Button>(button);
        client->badgeImage = Ref<Image>(badge);
        client->crossPromoPanel = Ref<GameObject>(panel);
        client->_hideButton = Ref<GameObject>(hide);
        // Layouts are found by position, not by _screenName: Loading has the value 1, so it gets
        // the second entry even though that one is labelled GamePlay. Three entries leave
        // ItemSelection, value 3, without a layout, which the missing-layout check needs.
        client->_crossPromoModel = {
            {Screen::MainMenu, Show::YES, {10.f, 20.f, 0.f}, {100.f, 110.f}},
            {Screen::GamePlay, Show::YES, {30.f, 40.f, 5.f}, {120.f, 130.f}},  // entry 1 serves Loading
            {Screen::GamePlay, Show::NO, {50.f, 60.f, 0.f}, {140.f, 150.f}},
        };
        // The references above must be set before this tick, which is the client's first active
        // frame: the tests expect the panel, icon and badge to be hidden as soon as it ends.
        engine.tick(1.f / 60.f);  // first active
    }
    // The event is static and outlives the fixture. Handlers left in it would carry over to the
    // next test and upset the handler count in ASecondControllerRemovesItself.
    void TearDown() override { CrossPromotionServerController::_onCrossPromoIconLoaded.clear(); }

    // The list stays in the games member so that tests can compare the shown sprite with the very
    // icon they sent. raise() calls its handlers directly, so the client has already reacted when
    // this returns.
    void load(const std::vector<std::string>& packages) {
        games.clear();
        for (const std::string& p : packages) games.push_back(cptest::game(p));
        CrossPromotionServerController::_onCrossPromoIconLoaded.raise(games);
    }
    float panelScale() const { return panel->transform().localScale().x; }
    // Advances in ticks of 0.25 s, so realSeconds(4.5f) makes 18 of them. The small margin keeps a
    // rounding error in the sum from adding one tick too many.
    void realSeconds(float s) {
        for (float t = 0.f; t < s - 1e-4f; t += 0.25f) engine.tick(0.25f);
    }

    // Declared first, so it is built before the other members and destroyed after them.
    Engine engine;
    Log::Capture log;
    std::shared_ptr<ScriptedFlurry> flurry;
    CrossPromoClientController* client = nullptr;
    GameObject* panel = nullptr;
    GameObject* hide = nullptr;
    Image* iconImage = nullptr;
    Image* badge = nullptr;
    Button* button = nullptr;
    std::vector<AppDetails> games;
};

TEST_F(IconButton, StartsHiddenAndRotatesEveryFiveRealSeconds) {
    EXPECT_EQ(panelScale(), 0.f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(iconImage->enabled());
    EXPECT_FALSE(badge->enabled());
    EXPECT_TRUE(client->isActiveAndEnabled());

    Time::setTimeScale(0.f);  // a paused game still rotates: the wait is in real time
    load({"com.tolmo.one", "com.tolmo.two"});
    EXPECT_TRUE(log.contains("I TolmoLogsManager: CrossPromoClientController: onCrossPromoIconLoaded"));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(iconImage->enabled());
    EXPECT_TRUE(badge->enabled());
    EXPECT_EQ(iconImage->activeSprite(), games[0].icon.get());
    EXPECT_EQ(client->currentPackage, "com.tolmo.one");
    EXPECT_EQ(panelScale(), 0.f);  // still hidden until a screen asks for it

    // The checks stand half a second either side of the switch: 4.5 s after the load the first
    // game is still there, at 5.5 s the second has taken over.
    realSeconds(4.5f);
    EXPECT_EQ(client->currentPackage, "com.tolmo.one");
    realSeconds(1.f);
    EXPECT_EQ(client->currentPackage, "com.tolmo.two");
    EXPECT_EQ(iconImage->activeSprite(), games[1].icon.get());
    // Now 10.5 s after the load: the second switch, at 10 s, wraps from the last of the two games
    // back to the first.
    realSeconds(5.f);
    EXPECT_EQ(client->currentPackage, "com.tolmo.one");
    EXPECT_EQ(client->currentURL, "https://play.google.com/store/apps/details?id=com.tolmo.one");
}

TEST_F(IconButton, EachScreenUsesTheLayoutAtItsIndex) {
    client->ShowIcons(Screen::Loading);
    const RectTransform* rect = panel->getComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(30.f, 40.f));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(120.f, 130.f));
    EXPECT_TRUE(hide->activeSelf());
    EXPECT_EQ(panelScale(), 1.f);

    // Entry 2 carries Show::NO, so the close button goes away while the panel moves to its new
    // place.
    client->ShowIcons(Screen::GamePlay);
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(50.f, 60.f));
    EXPECT_FALSE(hide->activeSelf());

    client->HideIcons();
    EXPECT_EQ(panelScale(), 0.f);

    // No layout for this screen: said so, and the panel is still shown where it was.
    client->ShowIcons(Screen::ItemSelection);
    EXPECT_TRUE(log.contains("E TolmoLogsManager: CrossPromoClientController: ShowIcons(): no layout for screen 3"));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(50.f, 60.f));
    EXPECT_EQ(panelScale(), 1.f);
}

TEST_F(IconButton, ClosedByThePlayerItStaysClosedUntilShownAgain) {
    load({"com.tolmo.one", "com.tolmo.two"});
    client->ShowIcons(Screen::MainMenu);
    client->HideBtnClick();
    EXPECT_TRUE(client->HideFlag);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(hide->activeSelf());

    realSeconds(5.f);  // the rotation goes on behind the closed panel
    EXPECT_EQ(client->currentPackage, "com.tolmo.two");
    EXPECT_FALSE(panel->activeSelf());
    client->ShowIcons(Screen::MainMenu);  // rescales only
    EXPECT_FALSE(panel->activeSelf());

    // This call brings the closed panel back: it clears HideFlag and leaves both the panel and its
    // close button active, which ShowIcons() above did not do for the panel.
    client->ShowIconsAfterHiddenInterval();
    EXPECT_FALSE(client->HideFlag);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(hide->activeSelf());
}

TEST_F(IconButton, ClickSendsTheEventAndOpensTheStorePage) {
    load({"com.tolmo.one"});
    client->ShowIcons(Screen::MainMenu);
    ASSERT_EQ(button->refusal(), "");
    // Clicking the real button, instead of calling OnClick(), also proves that the client bound
    // its handler to it.
    button->click();
    EXPECT_THAT(cptest::eventsWithPrefix(*flurry, "cp_"), ElementsAre("cp_icon_clk_com.tolmo.one"));
    // Has to be an ASSERT: back() on an empty list would be undefined.
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(), "https://play.google.com/store/apps/details?id=com.tolmo.one");
}

TEST_F(IconButton, ANewDownloadReplacesTheRotation) {
    load({"com.tolmo.one", "com.tolmo.two"});
    realSeconds(2.5f);
    load({"com.tolmo.three", "com.tolmo.four"});
    EXPECT_EQ(client->currentPackage, "com.tolmo.three");
    // This is 6.5 s after the first load but 4 s after the second. A surviving first rotation
    // would have switched at 5 s, so an unchanged package shows that it was stopped.
    realSeconds(4.f);  // the first rotation would have switched at 5 s after its start
    EXPECT_EQ(client->currentPackage, "com.tolmo.three");
    // 5.5 s after the second load, the new rotation makes its own first switch.
    realSeconds(1.5f);
    EXPECT_EQ(client->currentPackage, "com.tolmo.four");
}

TEST_F(IconButton, ASecondControllerRemovesItself) {
    GameObject& other = GameObject::create("CrossPromoClient2");
    other.addComponent<CrossPromoClientController>();
    // The Ref watches the object without keeping it alive: it turns false once the object is
    // destroyed, where a plain pointer would dangle.
    const Ref<GameObject> otherRef(&other);
    engine.tick(1.f / 60.f);
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(CrossPromoClientController::Instance(), client);
    // One handler left means that the extra controller is not listening, so a download is handled
    // once.
    EXPECT_EQ(CrossPromotionServerController::_onCrossPromoIconLoaded.size(), 1u);
}

}  // namespace
}  // namespace cf
