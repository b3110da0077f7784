/*
 * Runs the ads configuration download end to end against a local HTTP server and checks which
 * document reaches the manager. The fixture installs a packaged copy, points the configured base
 * address at the server, adds the manager and pumps frames until a log line shows that the
 * download has ended. Tests register their route before starting the server, then read the log,
 * the manager's fields and the scripted ad SDKs. The cases run from a good reply through HTTP
 * errors, failed requests and unreadable bodies to a missing or broken packaged copy.
 */
#include "suite/ads/AdMediationServerController.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Paths.h"
#include "engine/platform/testing/TempDir.h"
#include "suite/ads/AdsTesting.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoDomains.h"

namespace cf {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::adsLine;

// Must match what the controller appends to the base: its AdsMediation folder, the application
// identifier and ".json". Routes are matched without the query, so the random number does not
// matter here.
constexpr const char* kPath = "/AdsMediation/com.brisomar.cityfire.json";

// The document the server answers with in the good case, and the packaged copy the tests
// install: they differ in their Unity Ads id, so a test can tell which one was applied.
constexpr const char* kServerDoc = R"({"TolmoLogs": true, "AllEnabled": true, "AdIDs": {"UnityAppID": "from-server"}, "AdType": {"Interstitial": {"placeholder": {"MainMenuPlay": {"Network": ["Unity"]}}}}})";
constexpr const char* kPackagedDoc = R"({"TolmoLogs": true, "AllEnabled": true, "AdIDs": {"UnityAppID": "from-package"}, "AdType": {}})";

// A server on 127.0.0.1; a stalled route answers only when the server goes down.
class Server {
public:
    // Stopping here also covers a test that leaves early through a failed ASSERT; destroying a
    // std::thread that is still joinable would end the process.
    ~Server() { stop(); }
    httplib::Server& http() { return server_; }
    void start() {
        server_.set_keep_alive_max_count(1);  // no idle connection to wait for when stopping
        // The system picks a free port. Binding happens before the thread starts, so base() has
        // the real port as soon as start() returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, hence the separate thread. The
        // wait for is_running that follows keeps a quick stop() from arriving before the server is
        // running.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        {
            // The flag changes under the mutex, so a stalled handler cannot miss the wake-up
            // between testing the flag and going to sleep.
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Stalled handlers are released before the join; otherwise the join could wait for their
        // 20 second limit to run out.
        released_.notify_all();
        // False when start() was not called, as in the closed port tests, and after an earlier
        // stop(), so stop() can be repeated.
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    void stall(const std::string& path) {
        server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // The predicate handles both a spurious wake-up and a stop that came before the wait
            // began.
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_; });
            res.set_content("{}", "application/json");
        });
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

// Gets a port that refuses connections: the zeroed address asks the system for a free port,
// getsockname reads back which one it chose, and the socket is closed without listening. Another
// process could take the port afterwards, so callers use it right away.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // getsockname reads this as the size of the buffer and overwrites it with the size of the
    // address.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // nothing listens there now
    // The port is stored in network byte order: the bytes 0x1F 0x90 become 8080 on any host.
    return ntohs(addr.sin_port);
}

class AdsDownloadTest : public testing::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        suite::registerPluginTypes();
        writePackagedCopy(kPackagedDoc);
        Paths::setAssetsDir(assets.path());
        WebRequest::setTimeoutsForTesting(1000, 1500);
        // The controller asks this component's class for the domain before it builds an address,
        // so the object is created before a test adds the manager.
        GameObject& root = GameObject::create("BRISOMAR_DOT_COM");
        root.addComponent<TolmoAllPluginsDonotDestroy>()->_domianNameURL = DomainName::BRISOMAR_DOT_COM;
    }
    void TearDown() override {
        // The timeouts and the domain base are set through static calls and would carry over into
        // later tests, so both are reset.
        WebRequest::setTimeoutsForTesting(0, 0);
        TolmoDomains::restoreDefaults();
        AdsTest::TearDown();
    }

    void writePackagedCopy(const std::string& text) {
        std::filesystem::create_directories(assets / "resources");
        std::ofstream(assets / "resources/AdsData.json") << text;
    }
    void removePackagedCopy() { std::filesystem::remove(assets / "resources/AdsData.json"); }

    // Starts the manager against `base` and runs frames until the download has ended, judged by
    // the last line each path writes.
    TolmoAdsManager& runDownload(const std::string& base) {
        // The base has to be in place before the manager is added, because the manager's download
        // builds its address from it.
        EXPECT_TRUE(TolmoDomains::setConfigBase(base));
        TolmoAdsManager& m = addManager();
        pumpDownload();
        return m;
    }
    void pumpDownload() {
        // The deadline turns a download that hangs into a failed expectation instead of a stuck
        // test run. The short sleep between frames leaves time for the server and request to
        // progress.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!finished() && std::chrono::steady_clock::now() < until) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(finished()) << "the download never ended";
        // A marker line is not the end of the work: "AllDataJson: " is logged before the body is
        // even parsed. Two more frames leave room for what follows.
        frames(2);
    }
    // The lines for an HTTP error or a failed request do not count as an end, since reading the
    // packaged copy still follows and logs its own marker.
    bool finished() const {
        for (const std::string& l : log.lines())
            if (l.find("AllDataJson: ") != std::string::npos || l.find("jsonString: ") != std::string::npos ||
                l.find("Ads Json Data Not Found") != std::string::npos ||
                l.find("Error in json response format") != std::string::npos)
                return true;
        return false;
    }
    // Log lines carry their level in front, "E " for errors and "I " for information, so the
    // prefix is enough to pick out the errors in order.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const std::string& l : log.lines())
            if (l.starts_with("E ")) out.push_back(l);
        return out;
    }

    ::cf::testing::TempDir assets;
    Server server;
};

TEST_F(AdsDownloadTest, DocumentFromTheServerIsAppliedAndSetsUpTheNetworks) {
    std::string target;
    server.http().Get(kPath, [&](const httplib::Request& req, httplib::Response& res) {
        // `target` includes the query string, which `path` leaves out, and the random number is
        // checked below.
        target = req.target;
        res.set_content(kServerDoc, "application/json");
    });
    server.start();
    TolmoAdsManager& m = runDownload(server.base());
    EXPECT_THAT(log.lines(), Contains(std::string("I TolmoLogsManager: GameObject: AllDataJson: ") + kServerDoc));
    EXPECT_EQ(m._tolmoAdNetworkIDS._unityAppID, "from-server");
    ASSERT_EQ(unity->initializations().size(), 1u);  // the notification set the networks up
    EXPECT_EQ(unity->initializations()[0].gameId, "from-server");
    EXPECT_THAT(errors(), IsEmpty());
    // <base>AdsMediation/<package>.json?random=<0..100>
    ASSERT_THAT(target, ::testing::StartsWith(std::string(kPath) + "?random="));
    // "?random=" has 8 characters, so for "?random=12.5" the text handed to stod is "12.5".
    const double random = std::stod(target.substr(std::string(kPath).size() + 8));
    EXPECT_GE(random, 0.0);
    EXPECT_LE(random, 100.0);
    EXPECT_EQ(AdMediationServerController::Instance().packagesURL, "com.brisomar.cityfire.json");
    EXPECT_EQ(AdMediationServerController::Instance().baseURL, server.base() + "AdsMediation/");
}

class AdsHttpErrorTest : public AdsDownloadTest, public ::testing::WithParamInterface<int> {};

TEST_P(AdsHttpErrorTest, FallsBackToThePackagedCopy) {
    const int status = GetParam();
    if (status != 404)  // 404: the server has no such file
        server.http().Get(kPath, [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content("nope", "text/plain");
        });
    server.start();
    TolmoAdsManager& m = runDownload(server.base());
    const std::vector<std::string> e = errors();
    // Exactly two errors: the request's own, carrying the status, then the one naming the package.
    // The count also shows that reading the packaged copy added no error.
    ASSERT_EQ(e.size(), 2u);
    EXPECT_THAT(e[0], ::testing::StartsWith("E TolmoLogsManager: GameObject: "));
    EXPECT_THAT(e[0], HasSubstr(std::to_string(status)));
    EXPECT_EQ(e[1], "E TolmoLogsManager: AdMediationServerController: Package Name: com.brisomar.cityfire.json not Found On Server");
    EXPECT_THAT(log.lines(), Contains(adsLine(std::string("jsonString: ") + kPackagedDoc)));
    EXPECT_EQ(m._tolmoAdNetworkIDS._unityAppID, "from-package");
    EXPECT_TRUE(m.allEnabled);
}

INSTANTIATE_TEST_SUITE_P(Statuses, AdsHttpErrorTest, ::testing::Values(404, 500, 403));

class AdsNetworkFailureTest : public AdsDownloadTest, public ::testing::WithParamInterface<int> {};

// The parameter selects the failure: 0 connects to a port where nothing listens, 1 waits on a
// stalled route until the request times out, and 2 receives a body over the size limit.
TEST_P(AdsNetworkFailureTest, FallsBackToThePackagedCopyWithTheRequestError) {
    std::string base;
    switch (GetParam()) {
    case 0: base = "http://127.0.0.1:" + std::to_string(closedPort()) + "/"; break;
    case 1:
        server.stall(kPath);
        server.start();
        base = server.base();
        break;
    default:
        // The body is valid JSON of documentMaxBytes + 9 bytes, 7 before the filler and 2 after
        // it, so its size alone makes the request fail.
        server.http().Get(kPath, [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"a\": \"" + std::string(documentMaxBytes, 'x') + "\"}", "application/json");
        });
        server.start();
        base = server.base();
    }
    TolmoAdsManager& m = runDownload(base);
    const std::vector<std::string> e = errors();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_THAT(e[0], ::testing::StartsWith("E TolmoLogsManager: AdMediationServerController: "));
    // The error text differs between the cases, so the test asks just that something follows the
    // prefix.
    EXPECT_GT(e[0].size(), std::string("E TolmoLogsManager: AdMediationServerController: ").size());
    EXPECT_THAT(log.lines(), Not(Contains(HasSubstr("not Found On Server"))));
    EXPECT_EQ(m._tolmoAdNetworkIDS._unityAppID, "from-package");
}

INSTANTIATE_TEST_SUITE_P(RefusedTimeoutOversized, AdsNetworkFailureTest, ::testing::Values(0, 1, 2));

class AdsBadBodyTest : public AdsDownloadTest, public ::testing::WithParamInterface<const char*> {};

// A 200 whose document cannot be read is no better than a 404: its error line stays, and the
// packaged copy follows.
TEST_P(AdsBadBodyTest, BodyThatIsNotJsonFallsBackToThePackagedCopy) {
    const std::string body = GetParam();
    server.http().Get(kPath, [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/html"); });
    server.start();
    ASSERT_TRUE(TolmoDomains::setConfigBase(server.base()));
    TolmoAdsManager& m = addManager();
    // Set before the frames run, which is why runDownload is not used here. Finding "from-package"
    // later proves that the packaged copy replaced an existing id.
    m._tolmoAdNetworkIDS._unityAppID = "scene";
    m.allEnabled = true;
    pumpDownload();
    EXPECT_THAT(log.lines(), Contains("E TolmoLogsManager: GameObject: Error in json response format"));
    EXPECT_THAT(log.lines(), Contains(adsLine(std::string("jsonString: ") + kPackagedDoc)));
    EXPECT_EQ(m._tolmoAdNetworkIDS._unityAppID, "from-package");
    EXPECT_TRUE(m.allEnabled);
}

// An HTML page, a document cut off inside `true`, and an empty body: three ways for the parse to
// yield no value.
INSTANTIATE_TEST_SUITE_P(NotJsonTruncatedEmpty, AdsBadBodyTest,
                         ::testing::Values("<html>502 Bad Gateway</html>", R"({"TolmoLogs": true, "AllEnabled": tr)", ""));

TEST_F(AdsDownloadTest, WrongTypesReadAsMissing) {
    // A number where an object belongs, an array where a flag belongs.
    server.http().Get(kPath, [](const httplib::Request&, httplib::Response& res) {
        // The text as a whole is valid JSON, so there is no fallback to the packaged copy; the
        // mistyped members are passed over one by one while "AllEnabled" still applies.
        res.set_content(R"({"TolmoLogs": [true], "AllEnabled": true, "TestMode": [true], "AdIDs": 7,
                            "AdType": {"BanerAd": 3, "Interstitial": {"placeholder": [1, 2]},
                                       "Rewarded": {"placeholder": {"LvlRetryRewarded": {"Network": "Admob"}}}}})",
                        "application/json");
    });
    server.start();
    TolmoAdsManager& m = runDownload(server.base());
    EXPECT_TRUE(m.allEnabled);
    EXPECT_FALSE(m.inTestMode);
    EXPECT_FALSE(m.tolmoLogs);  // an array is no flag: logs off
    EXPECT_FALSE(m._tolmoAdNetworkIDS._unityAppID.has_value());  // "AdIDs" read as missing: scene ids kept
    EXPECT_FALSE(m._tolmoAdType._tolmoBannerMediation._isEnabled);
    EXPECT_TRUE(m._tolmoAdType._tolmoInterstitialMediation._placeHolder.empty());
    // The placement's own entry is an object and is kept; its "Network" is a string where a list
    // belongs, so the list of names stays empty.
    ASSERT_EQ(m._tolmoAdType._tolmoRewardedMediation._placeHolder.size(), 1u);
    EXPECT_TRUE(m._tolmoAdType._tolmoRewardedMediation._placeHolder[0]._adNetworkName.empty());
}

TEST_F(AdsDownloadTest, MissingPackagedCopyAppliesNothing) {
    removePackagedCopy();
    // The refused connection forces the fallback, and with the file removed neither source has a
    // document. No populate event follows, so Unity Ads is not initialised.
    TolmoAdsManager& m = runDownload("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    EXPECT_THAT(log.lines(), Contains(adsLine("ReadJsonAdsDataFromFile() Ads Json Data Not Found")));
    EXPECT_FALSE(m.allEnabled);
    EXPECT_TRUE(unity->initializations().empty());
}

TEST_F(AdsDownloadTest, PackagedCopyThatIsNotJsonGivesTheEmptyDefaults) {
    writePackagedCopy("{ not json");
    ASSERT_TRUE(TolmoDomains::setConfigBase("http://127.0.0.1:" + std::to_string(closedPort()) + "/"));
    TolmoAdsManager& m = addManager();
    // Starting from true shows that the defaults were really written: had nothing been applied, as
    // with a missing copy, the flag would still be true.
    m.allEnabled = true;
    pumpDownload();
    EXPECT_FALSE(m.allEnabled);
    EXPECT_TRUE(m.tolmoLogs);
    EXPECT_EQ(m._tolmoAdNetworkIDS._admobAppID, "");
    EXPECT_TRUE(unity->initializations().empty());
}

TEST_F(AdsDownloadTest, TheShippedPackagedCopyTurnsAdsOnInTestMode) {
    // Replaces the fixture's temporary directory with the assets in the source tree, so the test
    // reads the real file. The closed port below makes sure the download cannot supply the
    // settings.
    Paths::setAssetsDir(std::filesystem::path(CITYFIRE_SOURCE_DIR) / "assets");
    TolmoAdsManager& m = runDownload("http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    EXPECT_TRUE(m.allEnabled);
    EXPECT_TRUE(m.inTestMode);
    EXPECT_TRUE(m.tolmoLogs);
    // These counts mirror the shipped file, so adding or removing a placement there means changing
    // them here too.
    EXPECT_EQ(m._tolmoAdType._tolmoInterstitialMediation._placeHolder.size(), 13u);
    EXPECT_EQ(m._tolmoAdType._tolmoRewardedMediation._placeHolder.size(), 7u);
    EXPECT_THAT(admob->initializedAppIds(), Contains("ca-app-pub-3940256099942544~3347511713"));
}

TEST_F(AdsDownloadTest, TheFrameLoopKeepsRunningWhileTheServerStalls) {
    server.stall(kPath);
    server.start();
    // runDownload would wait for the download to end, so this test sets the base and adds the
    // manager itself, then runs a fixed number of frames.
    ASSERT_TRUE(TolmoDomains::setConfigBase(server.base()));
    addManager();
    // A download that held the frame would have run into its timeout (and the packaged copy)
    // by the time these frames are through.
    frames(30);
    EXPECT_EQ(Time::frameCount(), 30);
    EXPECT_FALSE(finished());
}

}  // namespace
}  // namespace cf
