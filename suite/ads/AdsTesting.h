/*
 * Gives each ads test an engine, a log capture and scripted AdMob, Unity Ads and popup objects
 * that the test can steer and inspect. SetUp installs the scripted objects before a test creates a
 * manager, because the manager takes its networks as it wakes. A test then usually calls
 * addManager, frame and configure, and compares the result of takeLines with adsLine and adsError
 * texts.
 */
#pragma once
// A frame loop with an ads manager on scripted networks, for the ads tests.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "sdk/admob/ScriptedAdMob.h"
#include "sdk/popup/NativePopup.h"
#include "sdk/unityads/ScriptedUnityAds.h"
#include "suite/ads/AdMediationServerController.h"
#include "suite/ads/AdNetworks.h"
#include "suite/ads/TolmoAdsManager.h"
#include "suite/ads/registerAdsTypes.h"
#include "suite/plugins/registerPluginTypes.h"

namespace cf::testing {

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        suite::registerPluginTypes();
        suite::registerAdsTypes();
        AdNetworks::install(admob, unity);
        NativePopup::install(popup);
    }
    void TearDown() override { AdNetworks::reset(); }

    // The manager wakes at once; its start (and with it the download) comes with the next frame.
    TolmoAdsManager& addManager(std::string name = "TolmoAdsManager") {
        GameObject& go = GameObject::create(std::move(name));
        return *go.addComponent<TolmoAdsManager>();
    }

    void frame(float dt = 1.f / 60.f) { engine.tick(dt); }
    void frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine.tick(dt);
    }

    static json::Value parseOrFail(std::string_view text) {
        json::ParseResult r = json::parse(text);
        if (!r.value) ADD_FAILURE() << r.error;
        // After a parse error the test is marked as failed but goes on with an empty object, so
        // the missing value is not dereferenced.
        return r.value ? *r.value : json::Value::object();
    }
    void configure(TolmoAdsManager& m, std::string_view document) {
        AdMediationServerController::Instance().populateTolmoAdsParamsFromResponse(parseOrFail(document), m);
    }

    // Lines printed since the last call, without the others.
    std::vector<std::string> takeLines() {
        std::vector<std::string> all = log.lines();
        // Copies only the lines past the ones already handed out, which relies on the capture
        // growing without being cleared in between.
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }

    // Members are destroyed in reverse order, so the engine goes last, after the log capture and
    // the fixture's own SDK references.
    Engine engine;
    Log::Capture log;
    std::shared_ptr<ScriptedAdMob> admob = std::make_shared<ScriptedAdMob>();
    std::shared_ptr<ScriptedUnityAds> unity = std::make_shared<ScriptedUnityAds>();
    std::shared_ptr<ScriptedNativePopup> popup = std::make_shared<ScriptedNativePopup>();

private:
    std::size_t seen_ = 0;
};

inline std::string adsLine(std::string_view text) { return "I TolmoLogsManager: TolmoAdsManager: " + std::string(text); }
inline std::string adsError(std::string_view text) { return "E TolmoLogsManager: TolmoAdsManager: " + std::string(text); }

}  // namespace cf::testing
