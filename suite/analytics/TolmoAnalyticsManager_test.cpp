/*
 * Runs the manager inside an Engine with a ScriptedFlurry as the service, so that starts and
 * recorded events can be compared exactly. Managers are added through GameObject, and their
 * settings are filled in afterwards. Configuration documents go through the server controller,
 * whose notification leads back into the manager and may start the service. Log lines are captured
 * where the reason for a dropped event matters. Loops that add several managers destroy the old
 * one and tick the engine, because registration is static.
 */
#include "suite/analytics/TolmoAnalyticsManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "sdk/analytics/ScriptedFlurry.h"
#include "suite/analytics/TolmoAnalyticsServerController.h"
#include "suite/plugins/TolmoFacade.h"
#include "suite/plugins/registerPluginTypes.h"
#include "suite/plugins/testing/SuiteTestKit.h"

namespace cf {
namespace {

using E = TolmoAnalyticsEvent;

// The numbers given to DomainName and PlayBtn show that fixed texts ignore them. The casts 32 and
// -1 match no case and must give unrecognized.
TEST(AnalyticsEventText, EveryPredefinedEventHasItsText) {
    struct Case {
        E event;
        int number;
        const char* text;
    };
    const Case cases[] = {
        {E::DomainName, 3, "DomainName"},
        {E::VersionNo, 0, "VersionNo"},
        {E::GameLaunch, 0, "GameLaunch"},
        {E::PlayBtn, 7, "play-btn-click"},
        {E::SettingsBtn, 0, "settings-btn-click"},
        {E::RateUsBtn, 0, "rateus-btn-click"},
        {E::RateUsInGame, 0, "rateus-in-game"},
        {E::RateUsYes, 0, "rateus-yes"},
        {E::RateUsNo, 0, "rateus-no"},
        {E::MoreGamesBtn, 0, "moregames-btn-click"},
        {E::ExitBtn, 0, "exit-btn-click"},
        {E::HelpBtn, 0, "help-ban-click"},
        {E::ShopOpen, 0, "shop-open"},
        {E::WatchVideoUnlockLvl, 0, "watch-video-UnlcokLVL"},
        {E::WatchVideoEarnCoins, 0, "watch-video-EarnCoins"},
        {E::PlayerPurchased, 2, "player-2-purchased"},
        {E::PlayerSelect, 2, "player-2-selected"},
        {E::VehiclePurchased, 4, "vehicle-4-purchased"},
        {E::VehicleSelect, 4, "vehicle-4-selected"},
        {E::WeaponPurchased, 1, "weapon-1-purchased"},
        {E::WeaponSelect, 1, "weapon-1-selected"},
        {E::ToolPurchased, 5, "tool-5-purchased"},
        {E::ToolSelect, 5, "tool-5-selected"},
        {E::ItemPurchased, 6, "item-6-purchased"},
        {E::ItemSelect, 6, "item-6-selected"},
        {E::LevelPlay, 3, "level-3-play"},
        {E::LevelFailed, 9, "level-9-failed"},
        {E::LevelComplete, 12, "level-12-complete"},
        {E::GameModeSelected, 2, "gamemode-2-selected"},
        {E::OnApplicationPause, 0, "OnApplicationPause"},
        {E::OnApplicationResume, 0, "OnApplicationResume"},
        {E::OnApplicationQuit, 0, "OnApplicationQuit"},
        {static_cast<E>(32), 1, "unrecognized"},
        {static_cast<E>(-1), 1, "unrecognized"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TolmoAnalyticsManager::getStringFromEventType(c.event, c.number), c.text) << c.text;
}

class Analytics : public ::testing::Test {
protected:
    // The service slot is static and outlives a test, so a fresh ScriptedFlurry is put in before a
    // manager is added; otherwise events would go to the previous test's object.
    void SetUp() override {
        suite::registerPluginTypes();
        TolmoAnalyticsManager::setAnalyticsService(flurry);
        testing::addAdsManager(true);
    }
    // On an active object, addComponent has already run awake and onEnable when the fields are
    // set. That works because neither reads them; they matter from the first LogEvent,
    // IntializeFlurry or notification on.
    TolmoAnalyticsManager& addManager(bool enabled, bool debug, std::optional<std::string> key) {
        auto* m = GameObject::create("Analytics").addComponent<TolmoAnalyticsManager>();
        m->analyticsEnabled = enabled;
        m->debugMode = debug;
        m->_adAnalyticsIDS.flurryID = std::move(key);
        return *m;
    }
    // A document that does not parse fails here. ASSERT_TRUE leaves only this helper, not the test
    // that called it.
    void apply(TolmoAnalyticsManager& m, std::string_view text) {
        const auto doc = json::parse(text);
        ASSERT_TRUE(doc.value) << text;
        TolmoAnalyticsServerController::Instance().populateTolmoAnalyticsParamsFromResponse(*doc.value, m);
    }

    Engine engine;
    std::shared_ptr<ScriptedFlurry> flurry = std::make_shared<ScriptedFlurry>();
};

// 12 and -12 give the same text, a missing number counts as 0, and PlayBtn drops its 7. INT_MIN
// has no positive counterpart in a 32-bit int, so it is sent as INT_MAX, 2147483647.
TEST_F(Analytics, NumbersAreSentWithoutTheirSign) {
    auto& m = addManager(true, false, "KEY");
    m.IntializeFlurry();
    m.LogEvent(E::LevelComplete, 12);
    m.LogEvent(E::LevelComplete, -12);
    m.LogEvent(E::LevelComplete);
    m.LogEvent(E::LevelPlay, -3);
    m.LogEvent(E::LevelPlay, 3);
    m.LogEvent(E::PlayBtn, 7);
    m.LogEvent(E::ItemSelect, INT_MIN);
    EXPECT_EQ(flurry->events(), (std::vector<std::string>{"level-12-complete", "level-12-complete", "level-0-complete",
                                                          "level-3-play", "level-3-play", "play-btn-click",
                                                          "item-2147483647-selected"}));
}

// debugMode is on, yet no echo is expected, because the enabled check comes before it. The line
// appears once: LogEvent returns before ShouldProceedForFlurry would repeat the check.
TEST_F(Analytics, DisabledAnalyticsDropsEventsWithItsLine) {
    auto& m = addManager(false, true, "KEY");
    Log::Capture log;
    m.LogEvent("anything");
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "I TolmoLogsManager: TolmoAnalyticsManager: Analytics are disabled From Server"});
    EXPECT_TRUE(flurry->starts().empty());
    EXPECT_TRUE(flurry->refused().empty());
}

TEST_F(Analytics, InDebugModeWithoutAKeyEveryEventIsEchoedAndNeverRecorded) {
    // A missing key and an empty one must behave alike. The first Flurry Id line comes from
    // IntializeFlurry, the second from LogEvent's key check, which follows the echo.
    for (std::optional<std::string> key : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
        auto& m = addManager(true, true, key);
        Log::Capture log;
        m.IntializeFlurry();
        m.LogEvent("cp_icon_clk_com.example.game");
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "I TolmoLogsManager: TolmoAnalyticsManager: Flurry Id empty",
                                   "I TolmoLogsManager: TolmoAnalyticsManager: TolmoAnalytics EVENT: cp_icon_clk_com.example.game",
                                   "I TolmoLogsManager: TolmoAnalyticsManager: Flurry Id empty"}));
        // The old manager has to go before the next round, or awake would take the new one for a
        // duplicate and destroy its object.
        GameObject::destroy(m.gameObject());
        engine.tick(1.0f / 60.0f);
    }
    EXPECT_TRUE(flurry->starts().empty());
    EXPECT_TRUE(flurry->events().empty());
    EXPECT_TRUE(flurry->refused().empty());
}

// logEnabled follows the manager's debugMode, set to true here; crash reporting and the verbose
// level are fixed in IntializeFlurry.
TEST_F(Analytics, TheServiceStartsWithTheKeyCrashReportingTheDebugSwitchAndVerboseLevel) {
    auto& m = addManager(true, true, "LOCALKEY");
    m.IntializeFlurry();
    ASSERT_EQ(flurry->starts().size(), 1u);
    EXPECT_EQ(flurry->starts()[0].apiKey, "LOCALKEY");
    EXPECT_TRUE(flurry->starts()[0].options.crashReporting);
    EXPECT_TRUE(flurry->starts()[0].options.logEnabled);
    EXPECT_EQ(flurry->starts()[0].options.logLevel, FlurryLogLevel::Verbose);
}

TEST_F(Analytics, ApplyingADocument) {
    struct Case {
        const char* document;
        bool enabled;
        bool debug;
        std::optional<std::string> key;
        bool raised;
        std::vector<std::string> lines;
    };
    const std::string mgr = "I TolmoLogsManager: TolmoAnalyticsManager: ";
    const std::string formatError = "E TolmoLogsManager: TolmoAnalyticsServerController: Error in json response format";
    // Flags also accept text and numbers: TRUE, yes and 1 turn them on, while False, empty text,
    // an array or a missing value turn them off. A numeric FlurryID of 12345 becomes text. An ids
    // object without FlurryID clears the key, but an ids value that is missing or not an object
    // leaves it and, in enabled documents, logs the format error. Disabled documents raise no
    // notification.
    const std::vector<Case> cases = {
        {R"({"AnalyticsEnabled": true, "DebugMode": "TRUE", "AnalyticsIDs": {"FlurryID": "K", "OneSignalID": "S"}})",
         true, true, "K", true, {mgr + "Analytics are enabled From Server Side"}},
        // Without ids the scene's key stays and the notification still comes.
        {R"({"AnalyticsEnabled": "yes"})", true, false, "SCENEKEY", true,
         {mgr + "Analytics are enabled From Server Side", formatError}},
        {R"({"AnalyticsEnabled": "False", "DebugMode": true})", false, false, "SCENEKEY", false,
         {mgr + "Analytics are Disabled From Server Side"}},
        {R"({"DebugMode": true})", false, false, "SCENEKEY", false, {mgr + "Analytics are Disabled From Server Side"}},
        {R"({"AnalyticsEnabled": ""})", false, false, "SCENEKEY", false, {mgr + "Analytics are Disabled From Server Side"}},
        // Values of the wrong kind read as missing.
        {R"({"AnalyticsEnabled": [true]})", false, false, "SCENEKEY", false,
         {mgr + "Analytics are Disabled From Server Side"}},
        {R"({"AnalyticsEnabled": 1, "DebugMode": {"on": true}, "AnalyticsIDs": 5})", true, false, "SCENEKEY", true,
         {mgr + "Analytics are enabled From Server Side", formatError}},
        {R"({"AnalyticsEnabled": true, "AnalyticsIDs": {"FlurryID": 12345, "OneSignalID": ["x"]}})", true, false,
         "12345", true, {mgr + "Analytics are enabled From Server Side"}},
        // The notification finds no key to start the service with.
        {R"({"AnalyticsEnabled": true, "AnalyticsIDs": {"OneSignalID": "S"}})", true, false, std::nullopt, true,
         {mgr + "Analytics are enabled From Server Side", mgr + "Flurry Id empty"}},
        {R"([1, 2])", false, false, "SCENEKEY", false, {mgr + "Analytics are Disabled From Server Side"}},
    };
    for (const Case& c : cases) {
        // Starting enabled, with debug off and a known key, makes a change by the document
        // visible: an expected false for the enabled flag means the document turned it off.
        auto& m = addManager(true, false, "SCENEKEY");
        int raised = 0;
        // Counts the notification beside the manager's own subscription. It captures a variable of
        // this loop round by reference, so it has to be removed before the round ends.
        const int id = TolmoAnalyticsServerController::onPopulateTolmoAdsParmsCallback().add([&] { ++raised; });
        Log::Capture log;
        apply(m, c.document);
        EXPECT_EQ(m.analyticsEnabled, c.enabled) << c.document;
        EXPECT_EQ(m.debugMode, c.debug) << c.document;
        EXPECT_EQ(m._adAnalyticsIDS.flurryID, c.key) << c.document;
        EXPECT_EQ(raised, c.raised ? 1 : 0) << c.document;
        EXPECT_EQ(log.lines(), c.lines) << c.document;
        TolmoAnalyticsServerController::onPopulateTolmoAdsParmsCallback().remove(id);
        GameObject::destroy(m.gameObject());
        engine.tick(1.0f / 60.0f);
    }
}

TEST_F(Analytics, TheNotificationStartsTheServiceOfAnEnabledManagerOnly) {
    auto& m = addManager(true, false, "SCENEKEY");
    // The document has no ids, so the service starts with the key the manager already had.
    apply(m, R"({"AnalyticsEnabled": true})");
    ASSERT_EQ(flurry->starts().size(), 1u);
    EXPECT_EQ(flurry->starts()[0].apiKey, "SCENEKEY");

    m.setEnabled(false);  // unsubscribed while disabled
    // onDisable has removed the subscription, so this notification does not reach the manager and
    // the number of starts stays at 1.
    apply(m, R"({"AnalyticsEnabled": true})");
    EXPECT_EQ(flurry->starts().size(), 1u);
}

// Both flags start as true, so the false results show that unreadable text overwrites them. The
// ids become empty strings here, whereas a parsed document without ids leaves the key alone.
TEST_F(Analytics, EmptyDefaultsTurnAnalyticsOffWithEmptyIds) {
    auto& m = addManager(true, true, "SCENEKEY");
    TolmoAnalyticsServerController::Instance().populateTolmoAnalyticsParamsFromFile("not json", m);
    EXPECT_FALSE(m.analyticsEnabled);
    EXPECT_FALSE(m.debugMode);
    EXPECT_EQ(m._adAnalyticsIDS.flurryID, std::optional<std::string>(""));
    EXPECT_EQ(m._adAnalyticsIDS.oneSignalID, std::optional<std::string>(""));
}

// The second manager's awake destroys its own object; its onEnable then sees the object as
// destroyed and does not subscribe, which leaves one subscriber.
TEST_F(Analytics, ASecondManagerRemovesItselfAndTheFirstStaysRegistered) {
    auto& first = addManager(true, false, "K");
    auto& second = addManager(true, false, "K");
    EXPECT_TRUE(second.createdByAwake());
    // Even before it is gone, only the registered manager answers the configuration notification.
    EXPECT_EQ(TolmoAnalyticsServerController::onPopulateTolmoAdsParmsCallback().size(), 1u);
    engine.tick(1.0f / 60.0f);
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(TolmoAnalyticsManager::Instance(), &first);
    EXPECT_EQ(GameObject::findObjectsOfType<TolmoAnalyticsManager>(true).size(), 1u);
}

// The event table has texts for pause and resume, but the manager handles quitting alone, so the
// exact list holds one entry.
TEST_F(Analytics, QuittingSendsOnApplicationQuitAndPausingSendsNothing) {
    auto& m = addManager(true, false, "K");
    m.IntializeFlurry();
    engine.applicationPause(true);
    engine.applicationPause(false);
    engine.applicationQuit();
    EXPECT_EQ(flurry->events(), std::vector<std::string>{"OnApplicationQuit"});
}

TEST_F(Analytics, TheFacadeReachesTheManagerAndSaysSoWhenThereIsNone) {
    {
        // Kept in its own block so that capturing ends before a manager is added. With none
        // present, both facade calls must leave an error line.
        Log::Capture log;
        TolmoFacade::LogEvent(E::LevelPlay, 4);
        TolmoFacade::LogEvent("free");
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "E TolmoLogsManager: TolmoAnalyticsManager: LOAD SPLASH SCREEN ANALYTICS NOT WORKING...",
                                   "E TolmoLogsManager: TolmoAnalyticsManager: LOAD SPLASH SCREEN ANALYTICS NOT WORKING..."}));
    }
    auto& m = addManager(true, false, "K");
    m.IntializeFlurry();
    TolmoFacade::LogEvent(E::LevelPlay, -4);
    TolmoFacade::LogEvent(E::ShopOpen);
    TolmoFacade::LogEvent("mode_1_session_3");
    EXPECT_EQ(flurry->events(), (std::vector<std::string>{"level-4-play", "shop-open", "mode_1_session_3"}));
}

// Found by the lookup before its own creation step ran (an inactive object woken later).
TEST_F(Analytics, AnEventBeforeTheManagersCreationStepIsDroppedWithTheSplashError) {
    // On an inactive object addComponent does not run awake, so isFromAwake stays false.
    GameObject& holder = GameObject::create("Analytics");
    holder.setActive(false);
    auto* m = holder.addComponent<TolmoAnalyticsManager>();
    m->analyticsEnabled = true;
    m->_adAnalyticsIDS.flurryID = "K";
    // The flag, the key and the start call are all in place, so the missing creation step is what
    // drops the event.
    m->IntializeFlurry();
    Log::Capture log;
    m->LogEvent("early");
    EXPECT_EQ(log.lines(), std::vector<std::string>{
                               "E TolmoLogsManager: TolmoAnalyticsManager: LOAD SPLASH SCREEN ANALYTICS NOT WORKING..."});
    EXPECT_TRUE(flurry->events().empty());
}

}  // namespace
}  // namespace cf
