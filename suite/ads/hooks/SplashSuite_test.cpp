// The suite's part of the splash scene, run against the sample publisher tree on a local server:
// the scene loads, the ads document turns ads on, cross promotion fills its icon and its
// interstitial, and the ads manager shows that interstitial as the TOLMOADS network.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Reflection.h"
#include "engine/json/Value.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"
#include "sdk/admob/ScriptedAdMob.h"
#include "sdk/unityads/ScriptedUnityAds.h"
#include "suite/ads/AdNetworks.h"
#include "suite/ads/TolmoAdsManager.h"
#include "suite/ads/crosspromotion/CrossPromoClientController.h"
#include "suite/ads/crosspromotion/CrossPromoInterstitial.h"
#include "suite/ads/crosspromotion/CrossPromoTestSupport.h"
#include "suite/ads/crosspromotion/registerCrossPromotionTypes.h"
#include "suite/ads/hooks/adsController.h"
#include "suite/ads/hooks/registerAdsHooksTypes.h"
#include "suite/ads/registerAdsTypes.h"
#include "suite/plugins/TolmoDomains.h"
#include "suite/plugins/TolmoFacade.h"
#include "suite/plugins/registerPluginTypes.h"

namespace cf {
namespace {

// Only the suite's objects of the shipped splash scene: the game's own objects there are
// registered by the game, which this library does not know.
std::string suitePartOfSplash() {
    const auto parsed = json::parse(cptest::readFile(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets/scenes/0_splash.json"));
    EXPECT_TRUE(parsed.value) << parsed.error;
    json::Value doc = *parsed.value;
    json::Value kept = json::Value::emptyArray();
    for (const json::Value& object : doc.getArray("objects").array()) {
        const std::string id = object.getString("id");
        if (id == "TolmoAllPlugins" || id == "adsController") kept.push(object);
    }
    EXPECT_EQ(kept.size(), 2u);
    doc.set("objects", kept);
    return json::dump(doc);
}

class SplashSuite : public ::testing::Test {
protected:
    void SetUp() override {
        registerCoreTypes();
        ui::registerTypes();
        suite::registerPluginTypes();
        suite::registerAdsTypes();
        suite::registerCrossPromotionTypes();
        suite::registerAdsHooksTypes();
        AdNetworks::install(std::make_shared<ScriptedAdMob>(), std::make_shared<ScriptedUnityAds>());
        TolmoAnalyticsManager::setAnalyticsService(flurry);
        server.http.set_mount_point("/", cptest::publisherTree().string());
        server.start();
        ASSERT_TRUE(TolmoDomains::setConfigBase(server.base()));
    }
    void TearDown() override {
        TolmoDomains::restoreDefaults();
        AdNetworks::reset();
    }

    Engine engine;
    Log::Capture log;
    cptest::PublisherServer server;
    std::shared_ptr<ScriptedFlurry> flurry = std::make_shared<ScriptedFlurry>();
};

TEST_F(SplashSuite, LoadsConfiguresAndShowsTheHouseInterstitial) {
    engine.scenes().loadSceneTextNow(suitePartOfSplash(), "assets/scenes/0_splash.json");
    ASSERT_NE(adsController::instance(), nullptr);
    EXPECT_FALSE(adsController::instance()->newGameCanvas->activeSelf());

    ASSERT_TRUE(cptest::pumpUntil(engine, [] {
        const auto* ad = CrossPromoInterstitial::Instance();
        const auto* icons = CrossPromoClientController::Instance();
        const auto* ads = TolmoAdsManager::Instance();
        return ad && ad->isLoaded() && icons && !icons->currentPackage.empty() && ads && ads->allEnabled;
    }, 10.0));

    CrossPromoInterstitial& ad = *CrossPromoInterstitial::Instance();
    EXPECT_EQ(ad.maxCount, 6);  // three promoted games: our own package is left out
    EXPECT_EQ(ad.currentPackage, "com.brisomar.firetruckrescue");
    EXPECT_EQ(CrossPromoClientController::Instance()->currentPackage, "com.brisomar.firetruckrescue");
    EXPECT_FALSE(server.requested("/CrossPromotion/Icons/com.brisomar.cityfire"));

    // The sample document lists the house interstitial first for the main menu's placement.
    TolmoFacade::ShowInterstitial(PlaceholderName::MainMenuPlay);
    EXPECT_TRUE(log.contains("I TolmoLogsManager: TolmoAdsManager: ShowInterstitial(): Adnetwork TOLMOADS Found"));
    ASSERT_TRUE(ad._interstitialPanel->activeInHierarchy());
    ASSERT_TRUE(ad._adImage->activeSprite());
    EXPECT_EQ(ad._adImage->activeSprite()->width(), 480);

    ASSERT_EQ(ad._installButton->click(), "");
    EXPECT_FALSE(ad._interstitialPanel->activeSelf());
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().back(),
              "https://play.google.com/store/apps/details?id=com.brisomar.firetruckrescue");
    EXPECT_EQ(ad.currentPackage, "com.brisomar.towtruckdriver");
}

}  // namespace
}  // namespace cf
