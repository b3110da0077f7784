// Scene 0 against a publisher server on 127.0.0.1, as `--config-base` points the game at one:
// the sample tree served whole, and a server that has nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <set>

#include "app/testing/GameRun.h"
#include "suite/plugins/testing/SuiteTestKit.h"

namespace cf {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class PublisherRun : public testing::GameRun {
protected:
    void SetUp() override {
        server.http().set_logger([this](const httplib::Request& req, const httplib::Response&) {
            const std::lock_guard lock(mutex);
            paths.insert(req.path);
        });
    }
    int runSplash() {
        return run({"--scene", "0", "--realtime", "--seconds", "3", "--config-base", server.base()});
    }
    bool requested(const std::string& path) {
        const std::lock_guard lock(mutex);
        return paths.count(path) > 0;
    }
    std::vector<std::string> journal() { return testing::linesOf(cf::testing::readFile(data() / "analytics.jsonl")); }

    testing::PublisherServer server;
    std::mutex mutex;
    std::set<std::string> paths;
};

TEST_F(PublisherRun, TheServedTreeConfiguresAdsAnalyticsAndCrossPromotion) {
    ASSERT_TRUE(server.http().set_mount_point("/", std::string(CITYFIRE_SOURCE_DIR) + "/tools/publisher"));
    server.start();
    ASSERT_EQ(runSplash(), 0) << stdoutText();
    server.stop();

    EXPECT_TRUE(requested("/AdsMediation/com.brisomar.cityfire.json"));
    EXPECT_TRUE(requested("/TolmoAnalytics/com.brisomar.cityfire.json"));
    EXPECT_TRUE(requested("/CrossPromotion/MoreApps.json"));
    const std::vector<std::string> lines = log();
    EXPECT_THAT(lines, Contains("I TolmoLogsManager: TolmoAdsManager: Ads are enabled From Server Side"));
    EXPECT_THAT(lines, Contains("I TolmoLogsManager: TolmoAnalyticsManager: Analytics are enabled From Server Side"));
    EXPECT_THAT(lines, Contains(HasSubstr("CrossPromotionServerController: icon Loading start For Package")));
    EXPECT_THAT(journal(), Contains(HasSubstr(R"("event":"GameLaunch-com.brisomar.cityfire")")));
}

// In a window the publisher's cross promotion shows its own interstitial over the menus, and it
// waits for its Close button: the bot closes it, as a player would, and goes on into the level.
TEST_F(PublisherRun, AWindowedAutoplayClosesTheCrossPromotionsInterstitial) {
    ASSERT_TRUE(server.http().set_mount_point("/", std::string(CITYFIRE_SOURCE_DIR) + "/tools/publisher"));
    server.start();
    const int rc = testing::spawn({testing::binary().string(), "--autoplay", "--mode", "switch", "--seconds", "25",
                                   "--data-dir", data().string(), "--log", logFile().string(), "--config-base",
                                   server.base()},
                                  file("stdout.txt"), "offscreen", {testing::kWindowedLeakCheck});
    server.stop();
    ASSERT_EQ(rc, 0) << stdoutText();
    const std::vector<std::string> lines = log();
    EXPECT_THAT(lines, Contains(HasSubstr("cp_inter_Impr_"))) << "the interstitial was shown";
    EXPECT_THAT(lines, Contains("I autoplay: scene 3 \"gameplay_switch\""));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("is locked on the level selection"))));
}

TEST_F(PublisherRun, AServerWithoutTheDocumentsFallsBackToThePackagedCopies) {
    server.start();  // nothing mounted: every address answers 404
    ASSERT_EQ(runSplash(), 0) << stdoutText();
    server.stop();

    EXPECT_TRUE(requested("/AdsMediation/com.brisomar.cityfire.json"));
    const std::vector<std::string> lines = log();
    EXPECT_THAT(lines, Contains(HasSubstr("Package Name: com.brisomar.cityfire.json not Found On Server")));
    EXPECT_THAT(lines, Contains("I TolmoLogsManager: TolmoAdsManager: Ads are enabled From Server Side"))
        << "the packaged copy turns ads on";
    EXPECT_THAT(journal(), Contains(HasSubstr("GameLaunch-com.brisomar.cityfire")));
}

// Headless, the bot is at the menu a few milliseconds after launch; a publisher that takes a
// second to answer must not cost the first level its analytics events.
TEST_F(PublisherRun, TheAutopilotWaitsForTheAnalyticsSettingsBeforeItPlays) {
    const std::string tree = std::string(CITYFIRE_SOURCE_DIR) + "/tools/publisher";
    server.http().Get("/TolmoAnalytics/(.*)", [tree](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content(cf::testing::readFile(tree + "/TolmoAnalytics/com.brisomar.cityfire.json"), "application/json");
    });
    server.start();
    ASSERT_EQ(run({"--autoplay", "--count", "1", "--config-base", server.base()}), 0) << stdoutText();
    server.stop();

    EXPECT_THAT(log(), Contains(HasSubstr("Analytics are enabled From Server Side")));
    EXPECT_THAT(journal(), Contains(HasSubstr(R"("event":"level-1-play")")));
}

TEST_F(PublisherRun, AnAddressThatIsNoWebAddressIsRefused) {
    EXPECT_NE(run({"--scene", "0", "--frames", "2", "--config-base", "ftp://127.0.0.1/"}), 0);
    EXPECT_THAT(log(), Contains(HasSubstr("--config-base")));
}

}  // namespace
}  // namespace cf
