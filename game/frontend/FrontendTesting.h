#pragma once
// Shared by the front end's tests: a frame loop over the real scene files, a stand-in ads
// manager that records what it was asked, and an analytics manager whose events show up as log
// lines.
//
// The build list maps every index to one of the front end's own scenes, so a test can tell which
// load was asked for from the active scene's build index: 1 the main menu, 2 and 3 the level
// selection (3 standing in for the gameplay scene).
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"
#include "game/actors/registerEffectTypes.h"
#include "game/frontend/registerFrontendTypes.h"
#include "game/progress/gameGlobals.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoAdsService.h"
#include "suite/plugins/TolmoNativeRateUs.h"

namespace cf::testing {

class RecordingAds : public TolmoAdsService {
public:
    struct Request {
        PlaceholderName placement;
        bool loadingShown;  // what the screen's loading cover showed at that moment
    };
    void awake() override { registerInstance(*this); }
    void ShowInterstitial(PlaceholderName p) override { interstitials.push_back({p, loadingShown()}); }
    void ShowRewardedVideo(PlaceholderName p, OnRewardedComplete cb) override {
        rewarded.push_back(p);
        callback = std::move(cb);
    }
    void showBanner() override {}
    void hideBanner() override {}
    void destroyBanner() override {}

    // Plays the part of a completed video.
    void reward() {
        ASSERT_TRUE(callback) << "no rewarded video was asked for";
        callback(kRewardedAdState, kRewardedAdTag);
    }
    std::vector<PlaceholderName> interstitialPlacements() const {
        std::vector<PlaceholderName> out;
        for (const Request& r : interstitials) out.push_back(r.placement);
        return out;
    }

    std::vector<Request> interstitials;
    std::vector<PlaceholderName> rewarded;
    OnRewardedComplete callback;
    std::function<bool()> loadingShown = [] { return false; };
};

class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::open(dir_.path());
        frontend::registerTypes();
        registerEffectTypes();  // the menus' blinking and pulsing texts
        // The app installs the suite's rate-us action at start-up; the tests do the same.
        gameGlobals::setRateUsAction(&TolmoNativeRateUs::rateUsS);
        engine.scenes().setBuildList({"scenes/1_main_menu.json", "scenes/1_main_menu.json",
                                      "scenes/2_level_selection.json", "scenes/2_level_selection.json"});
    }
    void TearDown() override { PlayerPrefs::close(); }

    // Suite stand-ins that outlive scene loads, like the real ones from the splash scene.
    RecordingAds& addAds() {
        GameObject& go = GameObject::create("Ads");
        GameObject::dontDestroyOnLoad(go);
        ads = go.addComponent<RecordingAds>();
        ads->tolmoLogs = true;
        return *ads;
    }
    void addAnalytics() {
        GameObject& go = GameObject::create("Analytics");
        GameObject::dontDestroyOnLoad(go);
        auto* analytics = go.addComponent<TolmoAnalyticsManager>();
        analytics->analyticsEnabled = true;
        analytics->debugMode = true;
        // Its start would fetch the publisher's document; the events need only its creation.
        analytics->setEnabled(false);
    }

    void load(int buildIndex) {
        engine.scenes().loadScene(buildIndex);
        frame();
    }
    void frame() { engine.tick(1.f / 60.f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    int activeIndex() { return engine.scenes().activeScene().buildIndex(); }

    // Active objects only, like the script runner's paths.
    static GameObject* find(const std::string& path) { return GameObject::find(path); }
    static bool active(const std::string& path) { return find(path) != nullptr; }
    // Inactive ones too (closed panels).
    static GameObject* anyObject(const std::string& path) {
        const std::vector<GameObject*> all = GameObject::findAllByName(path, true);
        return all.size() == 1 ? all.front() : nullptr;
    }

    // Analytics events sent so far, by their text.
    std::vector<std::string> events() const {
        const std::string prefix = "I TolmoLogsManager: TolmoAnalyticsManager: TolmoAnalytics EVENT: ";
        std::vector<std::string> out;
        for (const std::string& line : log.lines())
            if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
        return out;
    }

    TempDir dir_;
    Engine engine;
    Log::Capture log;
    RecordingAds* ads = nullptr;
};

}  // namespace cf::testing
