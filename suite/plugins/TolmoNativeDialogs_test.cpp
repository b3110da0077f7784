/*
 * Checks the suite's native alert and its rate-us action against scripted libraries. The alert
 * tests install a scripted popup library, switch the platform and compare the texts that arrive,
 * along with the Java objects made on the way. The rate-us test runs on a fixture that sets up
 * analytics with a scripted service, then compares the opened URLs and the logged events platform
 * by platform.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "sdk/analytics/ScriptedFlurry.h"
#include "sdk/popup/AndroidJava.h"
#include "sdk/popup/NativePopup.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoNativeAlert.h"
#include "suite/plugins/TolmoNativeRateUs.h"
#include "suite/plugins/registerPluginTypes.h"
#include "suite/plugins/testing/SuiteTestKit.h"

namespace cf {
namespace {

constexpr const char* kNoVideo = "Rewarded video not available, Try again later.";

TEST(NativeAlert, OnAndroidEachAlertMakesANewPopupObjectThroughTheJavaBridge) {
    auto popup = std::make_shared<ScriptedNativePopup>();
    NativePopup::install(popup);
    Application::setPlatform(RuntimePlatform::Android);

    TolmoNativeAlert::showAlertBox(kNoVideo);
    // Holding this copy keeps the first popup alive through the second alert, so the second cannot
    // be given the same address and the inequality below is meaningful.
    const auto first = TolmoNativeAlertAndroid::tolmoPopup;
    TolmoNativeAlert::showAlertBox("second");

    ASSERT_TRUE(first);
    EXPECT_EQ(first->className(), kJavaPopupClass);
    EXPECT_NE(TolmoNativeAlertAndroid::tolmoPopup, first);
    EXPECT_EQ(AndroidJavaObject::instancesMade(kJavaPopupClass), 2u);
    // Both texts reach the scripted library, so the Java route ends at the same installed popup as
    // the direct one.
    EXPECT_EQ(popup->alerts(), (std::vector<std::string>{kNoVideo, "second"}));
}

TEST(NativeAlert, ElsewhereTheInstalledLibraryShowsItWithoutTheBridge) {
    auto popup = std::make_shared<ScriptedNativePopup>();
    NativePopup::install(popup);
    for (RuntimePlatform p : {RuntimePlatform::Desktop, RuntimePlatform::IPhonePlayer}) {
        Application::setPlatform(p);
        TolmoNativeAlert::showAlertBox(kNoVideo);
    }
    EXPECT_EQ(popup->alerts(), (std::vector<std::string>{kNoVideo, kNoVideo}));
    EXPECT_FALSE(TolmoNativeAlertAndroid::tolmoPopup);
    EXPECT_EQ(AndroidJavaObject::instancesMade(kJavaPopupClass), 0u);
}

// Prepares what the rate-us event needs to reach the scripted service: the service itself, an ads
// manager with its log switch on, and an enabled analytics manager with a key.
class RateUs : public ::testing::Test {
protected:
    void SetUp() override {
        suite::registerPluginTypes();
        TolmoAnalyticsManager::setAnalyticsService(flurry);
        testing::addAdsManager(true);
        auto* m = GameObject::create("Analytics").addComponent<TolmoAnalyticsManager>();
        m->analyticsEnabled = true;
        // The key is filled in before the call below, so that initialisation finds it.
        m->_adAnalyticsIDS.flurryID = "K";
        m->IntializeFlurry();
    }
    // Built before SetUp runs, so the engine already exists when SetUp creates its game objects.
    Engine engine;
    std::shared_ptr<ScriptedFlurry> flurry = std::make_shared<ScriptedFlurry>();
};

TEST_F(RateUs, SendsTheEventAndOpensTheStorePageThePlatformUses) {
    struct Case {
        RuntimePlatform platform;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, {"https://play.google.com/store/apps/details?id=com.brisomar.cityfire"}},
        {RuntimePlatform::IPhonePlayer, {"market://details?id=com.brisomar.cityfire"}},
        {RuntimePlatform::Desktop, {}},
    };
    // The list of opened URLs grows over the whole loop, so the expectation grows with it: one
    // entry after Android, two after iPhone, and still two after Desktop.
    std::vector<std::string> expectedOpened;
    for (const Case& c : cases) {
        Application::setPlatform(c.platform);
        TolmoNativeRateUs::rateUsS();
        expectedOpened.insert(expectedOpened.end(), c.opened.begin(), c.opened.end());
        EXPECT_EQ(Application::openedUrls(), expectedOpened) << static_cast<int>(c.platform);
    }
    // Three events for two opened pages: the desktop press is logged too.
    EXPECT_EQ(flurry->events(), (std::vector<std::string>{"rateus-btn-click", "rateus-btn-click", "rateus-btn-click"}));
}

}  // namespace
}  // namespace cf
