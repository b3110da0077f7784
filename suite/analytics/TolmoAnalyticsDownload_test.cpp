// The analytics document against a real server on 127.0.0.1: every failure row, and the launch
// events that follow whatever the outcome.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/json/Value.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/testing/TempDir.h"
#include "sdk/analytics/ScriptedFlurry.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"
#include "suite/plugins/TolmoDomains.h"
#include "suite/plugins/registerPluginTypes.h"
#include "suite/plugins/testing/SuiteTestKit.h"

namespace cf {
namespace {

constexpr const char* kPath = "/TolmoAnalytics/com.brisomar.cityfire.json";
// Served, packaged and scene data each carry a different key, so the flurryID left at the end
// shows which source was applied: SERVERKEY, PACKAGEDKEY or the SCENEKEY that run() sets.
constexpr const char* kServed = R"({"AnalyticsEnabled": true, "DebugMode": false, "AnalyticsIDs": {"FlurryID": "SERVERKEY"}})";
constexpr const char* kPackaged = R"({"AnalyticsEnabled": true, "AnalyticsIDs": {"FlurryID": "PACKAGEDKEY"}})";

const std::string kServer = "TolmoLogsManager: TolmoAnalyticsServerController: ";
const std::string kObject = "TolmoLogsManager: GameObject: ";
const std::string kManager = "TolmoLogsManager: TolmoAnalyticsManager: ";
// The launch events in the order they must arrive, since the tests compare whole vectors. The last
// one ends in the enumerator name of the selected domain.
const std::vector<std::string> kLaunch = {"GameLaunch-com.brisomar.cityfire", "VersionNo-1.0.0",
                                          "DomainName_BRISOMAR_DOT_COM"};

// Runs a whole analytics start-up against a local HTTP server and a scripted analytics service. A
// test usually sets up routes, starts the server, then calls run(), which builds the scene objects
// and ticks the engine until the manager reports that start-up is done. What is left to inspect is
// the log, the service's starts and events, and the manager's fields.
class AnalyticsDownload : public ::testing::Test {
protected:
    void SetUp() override {
        suite::registerPluginTypes();
        TolmoAnalyticsManager::setAnalyticsService(flurry);
        WebRequest::setTimeoutsForTesting(500, 1500);
        std::filesystem::create_directories(assets / "resources");
        Paths::setAssetsDir(assets.path());
        testing::addAdsManager(true);
    }
    void TearDown() override {
        WebRequest::setTimeoutsForTesting(0, 0);
        TolmoDomains::restoreDefaults();
    }

    void package(const std::string& text) { testing::writeFile(assets / "resources/AnalyticsData.json", text); }

    // Scene values: analytics on with a scene key, so "nothing applied" is visible.
    TolmoAnalyticsManager& run(DomainName domain, const std::string& base) {
        // Set before the components exist, so that the download they start goes to the local
        // server.
        EXPECT_TRUE(TolmoDomains::setConfigBase(base));
        GameObject& suiteObject = GameObject::create("BRISOMAR");
        suiteObject.addComponent<TolmoAllPluginsDonotDestroy>()->_domianNameURL = domain;
        auto* m = GameObject::create("Analytics").addComponent<TolmoAnalyticsManager>();
        m->analyticsEnabled = true;
        m->_adAnalyticsIDS.flurryID = "SCENEKEY";
        // The download needs frames to make progress, so the engine is ticked until start-up ends,
        // with or without an applied document.
        EXPECT_TRUE(testing::pumpUntil(engine, [m] { return m->startUpDone(); }));
        return *m;
    }

    testing::TempDir assets;
    std::shared_ptr<ScriptedFlurry> flurry = std::make_shared<ScriptedFlurry>();
    Engine engine;
    testing::PublisherServer server;
};

TEST_F(AnalyticsDownload, AServedDocumentIsAppliedAndTheLaunchEventsFollow) {
    package(kPackaged);
    std::string query;
    server.http().Get(kPath, [&](const httplib::Request& req, httplib::Response& res) {
        query = req.get_param_value("random");
        res.set_content(kServed, "application/json");
    });
    server.start();
    Log::Capture log;
    auto& m = run(DomainName::BRISOMAR_DOT_COM, server.base());

    EXPECT_TRUE(log.contains("I " + kObject + "AllJsonData: " + kServed));
    EXPECT_TRUE(log.contains("I " + kManager + "Analytics are enabled From Server Side"));
    // A packaged copy exists here too, so the missing line shows that it is not applied when the
    // server delivers.
    EXPECT_FALSE(log.contains("I " + kManager + "jsonString: " + kPackaged));
    ASSERT_EQ(flurry->starts().size(), 1u);
    EXPECT_EQ(flurry->starts()[0].apiKey, "SERVERKEY");
    EXPECT_FALSE(flurry->starts()[0].options.logEnabled);
    EXPECT_EQ(flurry->events(), kLaunch);
    EXPECT_EQ(m._adAnalyticsIDS.flurryID, "SERVERKEY");
    // "?random=" carries a real number from 0 to 100.
    ASSERT_FALSE(query.empty());
    const double r = std::stod(query);
    EXPECT_GE(r, 0.0);
    EXPECT_LE(r, 100.0);
}

// A server that answers with an error status leaves three log lines in a fixed order: the status
// line, the not-found message, then the packaged text. Both 404 and 500 give the same not-found
// wording.
TEST_F(AnalyticsDownload, HttpErrorsFallBackToThePackagedCopy) {
    for (int status : {404, 500}) {
        package(kPackaged);
        testing::PublisherServer failing;
        failing.http().Get(kPath, [status](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content("nope", "text/plain");
        });
        failing.start();
        Log::Capture log;
        auto& m = run(DomainName::BRISOMAR_DOT_COM, failing.base());

        const auto lines = log.lines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_TRUE(lines[0].starts_with("E " + kObject + "HTTP/1.1 " + std::to_string(status))) << lines[0];
        EXPECT_EQ(lines[1], "E " + kServer + "Package Name: com.brisomar.cityfire.json not Found On Server");
        EXPECT_EQ(lines[2], "I " + kManager + "jsonString: " + kPackaged);
        EXPECT_EQ(m._adAnalyticsIDS.flurryID, "PACKAGEDKEY");
        // One scripted service spans both rounds, so only its latest start belongs to this one.
        EXPECT_EQ(flurry->starts().back().apiKey, "PACKAGEDKEY");
        GameObject::destroy(m.gameObject());
        engine.tick(1.0f / 60.0f);
    }
}

// Here no complete response is accepted, so the request's own error text stands in the first line
// under the server controller's prefix, and the packaged text comes second. The status line and
// not-found message of the previous test do not come between them.
TEST_F(AnalyticsDownload, NetworkFailuresFallBackToThePackagedCopy) {
    package(kPackaged);
    testing::PublisherServer odd;
    // The route prefix matches the extra path segment in the base address: a base ending in stall/
    // leads to /stall/TolmoAnalytics/ and the document name.
    odd.stall("/stall" + std::string(kPath));
    odd.http().Get("/big" + std::string(kPath), [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(documentMaxBytes + 1, ' '), "application/json");
    });
    // The header promises more than the body brings: the connection ends mid-body.
    odd.http().Get("/cut" + std::string(kPath), [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
            // The first call has offset 0 and sends 23 of the promised 1000 bytes; the next has
            // offset 23 and returns false, which ends the transfer.
            if (offset > 0) return false;
            sink.write("{\"AnalyticsEnabled\": tr", 23);
            return true;
        });
    });
    odd.start();
    const std::vector<std::string> bases = {
        "http://127.0.0.1:" + std::to_string(testing::closedPort()) + "/",  // refused
        odd.base() + "stall/",                                              // never answers
        odd.base() + "big/",                                                // over the document limit
        odd.base() + "cut/",                                                // truncated
    };
    for (const std::string& base : bases) {
        Log::Capture log;
        auto& m = run(DomainName::BRISOMAR_DOT_COM, base);
        const auto lines = log.lines();
        ASSERT_GE(lines.size(), 2u) << base;
        EXPECT_TRUE(lines[0].starts_with("E " + kServer)) << lines[0];
        EXPECT_GT(lines[0].size(), ("E " + kServer).size()) << "the request's error text is missing";
        EXPECT_EQ(lines[1], "I " + kManager + "jsonString: " + kPackaged) << base;
        EXPECT_EQ(m._adAnalyticsIDS.flurryID, "PACKAGEDKEY") << base;
        GameObject::destroy(m.gameObject());
        engine.tick(1.0f / 60.0f);
    }
}

// A 200 whose document cannot be read is no better than a 404: its error line stays, and the
// packaged copy follows.
TEST_F(AnalyticsDownload, ABodyThatIsNotJsonFallsBackToThePackagedCopy) {
    package(kPackaged);
    // Not JSON at all, JSON cut short, and an empty body: each comes with status 200, so only
    // parsing can reject it.
    for (const char* body : {"<html>oops</html>", R"({"AnalyticsEnabled": tr)", ""}) {
        testing::PublisherServer bad;
        bad.http().Get(kPath, [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
        bad.start();
        Log::Capture log;
        auto& m = run(DomainName::BRISOMAR_DOT_COM, bad.base());
        EXPECT_TRUE(log.contains("I " + kObject + "AllJsonData: " + body));
        EXPECT_TRUE(log.contains("E " + kObject + "Error in json response format"));
        EXPECT_TRUE(log.contains("I " + kManager + "jsonString: " + kPackaged));
        EXPECT_EQ(m._adAnalyticsIDS.flurryID, "PACKAGEDKEY");
        GameObject::destroy(m.gameObject());
        engine.tick(1.0f / 60.0f);
        flurry = std::make_shared<ScriptedFlurry>();
        TolmoAnalyticsManager::setAnalyticsService(flurry);
    }
}

// AnalyticsEnabled is an array here, not a bool, so it counts as missing and analytics ends up
// disabled. The document itself is valid JSON, yet its well-formed FlurryID is not taken over
// either: the scene's key stays and the service is not started.
TEST_F(AnalyticsDownload, ValuesOfTheWrongKindReadAsMissing) {
    server.http().Get(kPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_content(R"({"AnalyticsEnabled": ["true"], "DebugMode": 3, "AnalyticsIDs": {"FlurryID": "X"}})",
                        "application/json");
    });
    server.start();
    Log::Capture log;
    auto& m = run(DomainName::BRISOMAR_DOT_COM, server.base());
    EXPECT_TRUE(log.contains("I " + kManager + "Analytics are Disabled From Server Side"));
    EXPECT_FALSE(m.analyticsEnabled);
    EXPECT_EQ(m._adAnalyticsIDS.flurryID, "SCENEKEY");
    EXPECT_TRUE(flurry->starts().empty());
}

// With domain NONE the start-up ends without a request: the route counts zero hits, and the
// packaged copy is not used either, though it exists.
TEST_F(AnalyticsDownload, WithoutADomainNothingIsFetchedAndTheSceneValuesJudgeTheLaunchEvents) {
    package(kPackaged);
    int requests = 0;
    server.http().Get(kPath, [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(kServed, "application/json");
    });
    server.start();
    Log::Capture log;
    auto& m = run(DomainName::NONE, server.base());
    EXPECT_EQ(log.lines().front(), "E " + kServer + "Dear Developer Select Domain Name");
    EXPECT_FALSE(log.contains("I " + kManager + "jsonString: " + kPackaged));
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(m._adAnalyticsIDS.flurryID, "SCENEKEY");
    // Analytics is enabled by the scene value, so the events are attempted, but they land in the
    // refused list. The last one names NONE as the domain.
    EXPECT_EQ(flurry->refused(), (std::vector<std::string>{"GameLaunch-com.brisomar.cityfire", "VersionNo-1.0.0",
                                                           "DomainName_NONE"}));
}

TEST_F(AnalyticsDownload, AMissingPackagedCopyAppliesNothingAndABrokenOneAppliesTheEmptyDefaults) {
    server.http().Get(kPath, [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.start();
    {
        Log::Capture log;
        auto& m = run(DomainName::BRISOMAR_DOT_COM, server.base());
        EXPECT_TRUE(log.contains("E " + kManager + "ReadJsonAdsDataFromFile() Analytics Json Data Not Found"));
        EXPECT_TRUE(m.analyticsEnabled);
        EXPECT_EQ(m._adAnalyticsIDS.flurryID, "SCENEKEY");
        EXPECT_EQ(flurry->refused(), kLaunch);  // still attempted
        GameObject::destroy(m.gameObject());
        engine.tick(1.0f / 60.0f);
    }
    package("{ broken");
    Log::Capture log;
    auto& m = run(DomainName::BRISOMAR_DOT_COM, server.base());
    EXPECT_TRUE(log.contains("I " + kManager + "jsonString: { broken"));
    EXPECT_FALSE(m.analyticsEnabled);
    // Unlike the missing copy above, a broken one overwrites the scene key.
    EXPECT_EQ(m._adAnalyticsIDS.flurryID, std::optional<std::string>(""));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(log.contains("I " + kManager + "Analytics are disabled From Server"));
}

TEST_F(AnalyticsDownload, TheDesktopServiceJournalsWhatTheGameRecords) {
    testing::TempDir data;
    // Points the journal at an empty directory, so the file holds just what this test records.
    Paths::setDataDir(data.path());
    TolmoAnalyticsManager::setAnalyticsService(nullptr);  // the desktop service, made on first use
    server.http().Get(kPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kServed, "application/json");
    });
    server.start();
    auto& m = run(DomainName::BRISOMAR_DOT_COM, server.base());
    m.LogEvent(TolmoAnalyticsEvent::LevelPlay, 4);
    // The engine's quit notification produces the last expected event, OnApplicationQuit, so it
    // must come before the journal is read.
    engine.applicationQuit();

    std::vector<std::string> events;
    std::istringstream journal(testing::readFile(data / "analytics.jsonl"));
    for (std::string line; std::getline(journal, line);) {
        const auto entry = json::parse(line);
        ASSERT_TRUE(entry.value) << line;
        EXPECT_EQ(entry.value->getInt("session"), 1);
        events.push_back(entry.value->getString("event"));
    }
    // LevelPlay with level 4 is written as level-4-play, between the launch events and the quit
    // event.
    EXPECT_EQ(events, (std::vector<std::string>{"GameLaunch-com.brisomar.cityfire", "VersionNo-1.0.0",
                                                "DomainName_BRISOMAR_DOT_COM", "level-4-play", "OnApplicationQuit"}));
}

TEST_F(AnalyticsDownload, TheFrameLoopKeepsRunningWhileTheServerStalls) {
    server.stall(kPath);
    server.start();
    // Raised above the fixture's values so that the request is still waiting when the thirty
    // frames are over.
    WebRequest::setTimeoutsForTesting(2000, 4000);
    ASSERT_TRUE(TolmoDomains::setConfigBase(server.base()));
    // The scene is built by hand because run() would keep ticking until start-up is done, which a
    // stalled server delays.
    GameObject::create("BRISOMAR").addComponent<TolmoAllPluginsDonotDestroy>()->_domianNameURL =
        DomainName::BRISOMAR_DOT_COM;
    auto* m = GameObject::create("Analytics").addComponent<TolmoAnalyticsManager>();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) engine.tick(1.0f / 60.0f);
    // Measures real time: the thirty ticks simulate half a second of game time, and a tick that
    // waited for the server would show up here.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(1500));
    EXPECT_FALSE(m->startUpDone());
}

}  // namespace
}  // namespace cf
