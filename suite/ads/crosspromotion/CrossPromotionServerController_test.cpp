/*
 * Runs the controller against a local HTTP server and judges it by three traces: the events it
 * raises, the lines it logs and the requests the server recorded. A test sets its routes first,
 * then starts the suite, then pumps frames, because the controller's routines advance only while
 * the engine ticks. The failure table breaks one step of the chain per row and checks that the
 * steps after it are not reached. The tests at the end cover a missing domain, a refused
 * connection and a shut log gate.
 */
#include "suite/ads/crosspromotion/CrossPromotionServerController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/net/WebRequest.h"
#include "engine/platform/Log.h"
#include "suite/plugins/TolmoDomains.h"
#include "suite/ads/crosspromotion/CrossPromoTestSupport.h"
#include "engine/core/Reflection.h"
#include "suite/plugins/TolmoAllPluginsDonotDestroy.h"

namespace cf {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using cptest::PublisherServer;

// What the log manager puts before the controller's lines. A line without it was written straight
// to the engine's log, which is how the tests tell the two ways apart.
constexpr const char* kPrefix = "TolmoLogsManager: CrossPromotionServerController: ";
// Paths without their query, since routes are matched on the path alone. requested() compares
// prefixes, so the same constants serve for both.
const std::string kGroupPath = "/CrossPromotion/GroupsController.php";
const std::string kSwitchPath = "/CrossPromotion/EnableController.php";
const std::string kListPath = "/CrossPromotion/MoreApps.json";

std::string infoLine(const std::string& text) { return std::string("I ") + kPrefix + text; }
std::string errorLine(const std::string& text) { return std::string("E ") + kPrefix + text; }

class CrossPromoServer : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::add<CrossPromotionServerController>("CrossPromotionServerController"); }
    void TearDown() override {
        // The events are static and the listeners capture this fixture, so one left behind would
        // be called in a later test with a dangling pointer.
        CrossPromotionServerController::_onCrossPromoIconLoaded.clear();
        CrossPromotionServerController::_onInterstitialLoaded.clear();
    }

    // The suite's root and a stand-in ads manager with the log gate open, then the controller.
    CrossPromotionServerController& startSuite(DomainName domain = DomainName::BRISOMAR_DOT_COM) {
        // A port of 0 means the server has not been started. Some tests start it themselves, and a
        // second start would assign to a thread that is still running, which ends the program.
        if (server.port() == 0) server.start();
        // Points the domain lookup at the local server, so the controller's addresses lead there.
        EXPECT_TRUE(TolmoDomains::setConfigBase(server.base()));
        GameObject& root = GameObject::create("TolmoAllPlugins");
        // onEnable reads the domain once, so it has to be set before the controller exists.
        root.addComponent<TolmoAllPluginsDonotDestroy>()->_domianNameURL = domain;
        root.addComponent<cptest::GateOpener>()->tolmoLogs = true;
        CrossPromotionServerController::_onCrossPromoIconLoaded.add(
            [this](const std::vector<AppDetails>& list) { icons.push_back(list); });
        CrossPromotionServerController::_onInterstitialLoaded.add(
            [this](const std::vector<AppDetails>& list) { interstitials.push_back(list); });
        // The controller comes last, when the domain, the log gate and both listeners are in
        // place.
        GameObject& go = GameObject::create("CrossPromotion");
        return *go.addComponent<CrossPromotionServerController>();
    }

    // Has to run before startSuite, because routes are set before the server starts. The defaults
    // are answers that let the chain go on to the list.
    void serveGroup(const std::string& group = "Group1", const std::string& on = "1") {
        server.text(kGroupPath, group);
        server.text(kSwitchPath, on);
    }
    // Every package gets the same two files, so pictures cannot be told apart by content; tests
    // compare package names instead.
    void servePictures(const std::vector<std::string>& packages) {
        const auto tree = cptest::publisherTree() / "CrossPromotion";
        for (const std::string& p : packages) {
            server.file("/CrossPromotion/Icons/" + p + ".png", tree / "Icons" / "com.brisomar.ambulancecity.png",
                        "image/png");
            server.file("/CrossPromotion/Interstitials/" + p + ".jpg",
                        tree / "Interstitials" / "com.brisomar.ambulancecity.jpg", "image/jpeg");
        }
    }
    // A line ending in "*" matches every line that starts with the rest.
    bool sawLine(const std::string& line) const {
        // The empty check comes first because back() must not be called on an empty string. The
        // star is for lines whose text is not fixed, such as a timeout message.
        if (line.empty() || line.back() != '*') return log.contains(line);
        const std::string prefix = line.substr(0, line.size() - 1);
        for (const std::string& l : log.lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    bool anyLineWith(const std::string& part) const {
        for (const std::string& l : log.lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Lets every request the controller could still make arrive (the routine chain is short).
    void settle(double seconds = 0.5) { cptest::pumpFor(engine, seconds); }

    // Members are destroyed in reverse order, so the server is stopped while the engine and the
    // log capture still exist.
    Engine engine;
    Log::Capture log;
    PublisherServer server;
    // One element per raised event, so the outer size counts the announcements and the inner list
    // holds the games.
    std::vector<std::vector<AppDetails>> icons, interstitials;
};

// Of the five entries in Group1, the own package and the path are dropped when the list is read,
// and com.tolmo.broken when its pictures fail. That leaves racer and pilot, in that order, in both
// events.
TEST_F(CrossPromoServer, LoadsTheGroupsGamesSkippingOwnAndMalformedPackages) {
    serveGroup();
    server.text(kListPath,
                R"({"Group2": ["com.never.shown"],
                    "Group1": ["com.tolmo.racer", "com.brisomar.cityfire", "../../AdsMediation/x", "com.tolmo.broken",
                               "com.tolmo.pilot"]})",
                200, "application/json");
    servePictures({"com.tolmo.racer", "com.tolmo.pilot"});  // com.tolmo.broken has no pictures: 404

    CrossPromotionServerController& c = startSuite();
    EXPECT_EQ(c.platform, "Android");
    EXPECT_EQ(c.storeBaseURL, c.googleStoreBaseURL);
    EXPECT_EQ(c.baseURL, server.base() + "CrossPromotion/");
    // The two picture routines finish independently, so the test waits for both events.
    ASSERT_TRUE(cptest::pumpUntil(engine, [&] { return icons.size() == 1 && interstitials.size() == 1; }));
    // More frames give a stray late request the chance to be recorded before the requests are
    // checked below.
    settle(0.2);

    for (const auto* list : {&icons[0], &interstitials[0]}) {
        ASSERT_EQ(list->size(), 2u);
        EXPECT_EQ((*list)[0].packageName, "com.tolmo.racer");
        EXPECT_EQ((*list)[0].url, "https://play.google.com/store/apps/details?id=com.tolmo.racer");
        EXPECT_EQ((*list)[1].packageName, "com.tolmo.pilot");
        ASSERT_TRUE((*list)[0].icon);
        EXPECT_EQ((*list)[0].icon->pivot(), glm::vec2(0.5f, 0.5f));
        // The rectangle starts at zero and spans the full size, so the sprite shows the whole
        // picture.
        EXPECT_EQ((*list)[0].icon->rect(), glm::vec4(0.f, 0.f, (*list)[0].icon->width(), (*list)[0].icon->height()));
    }
    // The sizes tell the two kinds apart: 128 wide for the icon file, 480 by 270 for the
    // interstitial file.
    EXPECT_EQ(icons[0][0].icon->width(), 128);
    EXPECT_EQ(interstitials[0][1].icon->width(), 480);
    EXPECT_EQ(interstitials[0][1].icon->height(), 270);
    EXPECT_EQ(c.group, "Group1");
    EXPECT_EQ(c.IsEnabled, "1");

    EXPECT_TRUE(sawLine(infoLine("icon Loading start For Package .... com.tolmo.racer")));
    EXPECT_TRUE(sawLine(infoLine("interstitial Loading start For Package .... com.tolmo.pilot")));
    // These 404 answers belong to com.tolmo.broken, for which no route was set.
    EXPECT_TRUE(sawLine(infoLine("Load Cross Promo Icon Error: HTTP/1.1 404 Not Found")));
    EXPECT_TRUE(sawLine(infoLine("LoadInterstitials: HTTP/1.1 404 Not Found")));
    EXPECT_TRUE(sawLine(errorLine("Cross Promo entry skipped (not a package name): ../../AdsMediation/x")));
    EXPECT_FALSE(anyLineWith("com.brisomar.cityfire"));  // our own package is skipped without a word

    // The group and switch queries name this game; the list and pictures carry a cache breaker.
    EXPECT_TRUE(server.requested(kGroupPath + "?unique_identifier=com.brisomar.cityfire"));
    EXPECT_TRUE(server.requested(kSwitchPath + "?unique_identifier=com.brisomar.cityfire"));
    EXPECT_TRUE(server.requested(kListPath + "?random="));
    EXPECT_TRUE(server.requested("/CrossPromotion/Icons/com.tolmo.racer.png?random="));
    // The own package name rightly appears in the group and switch queries, so the search is for
    // its icon file and not for the bare name.
    for (const std::string& r : server.requests()) {
        EXPECT_THAT(r, ::testing::Not(HasSubstr("cityfire.png")));
        EXPECT_THAT(r, ::testing::Not(HasSubstr("AdsMediation")));
    }
}

TEST_F(CrossPromoServer, EveryEnableFetchesAnew) {
    serveGroup();
    server.text(kListPath, R"({"Group1": ["com.tolmo.racer"]})");
    servePictures({"com.tolmo.racer"});
    CrossPromotionServerController& c = startSuite();
    ASSERT_TRUE(cptest::pumpUntil(engine, [&] { return icons.size() == 1; }));
    // Switching off and on runs onEnable a second time. A second icon event shows that the whole
    // chain ran again and that no earlier answer was reused.
    c.setEnabled(false);
    c.setEnabled(true);
    ASSERT_TRUE(cptest::pumpUntil(engine, [&] { return icons.size() == 2; }));
}

// One row of the failure table: how the server behaves, and what may be seen afterwards.
struct FailureCase {
    // Becomes part of the test's name, so it may hold only letters and digits here.
    const char* name;
    // Sets the routes. It runs before the server starts, and may also change the request timeouts.
    std::function<void(PublisherServer&)> serve;
    std::vector<std::string> expectedLines;  // in the log, in any order
    // A path prefix; an empty string means that there is nothing to check.
    const char* notRequested;                // a request that must never be made
    // Lets the test framework print the row's name instead of the raw bytes of the struct.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class CrossPromoServerFailure : public CrossPromoServer, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CrossPromoServerFailure, StopsWhereTheTableSaysAndAnnouncesNothing) {
    const FailureCase& fc = GetParam();
    fc.serve(server);
    // The pictures of com.tolmo.racer are always available, so a missing event cannot be blamed on
    // them.
    servePictures({"com.tolmo.racer"});
    startSuite();
    // Long enough for a 0.3 s timeout and every later step; frames keep running throughout.
    int frames = 0;
    // The condition counts frames and is never true, so the pump runs for its full 1.2 seconds.
    cptest::pumpUntil(engine, [&] { return ++frames < 0; }, 1.2);
    // A wait that blocked the main thread would leave few frames. The bound is low, so a slow
    // machine passes too.
    EXPECT_GT(frames, 30);
    for (const std::string& line : fc.expectedLines) EXPECT_TRUE(sawLine(line)) << line;
    EXPECT_TRUE(icons.empty());
    EXPECT_TRUE(interstitials.empty());
    if (*fc.notRequested) {
        EXPECT_FALSE(server.requested(fc.notRequested)) << fc.notRequested;
    }
}

const std::string kOneGame = R"({"Group1": ["com.tolmo.racer"]})";

// The rows follow the order of the chain: group, switch, list, pictures. Each row serves good
// answers up to the step it breaks.
INSTANTIATE_TEST_SUITE_P(
    Rows, CrossPromoServerFailure,
    ::testing::Values(
        FailureCase{"group404",
                    [](PublisherServer& s) { s.text(kSwitchPath, "1"); },
                    {errorLine("HTTP/1.1 404 Not Found")}, "/CrossPromotion/MoreApps.json"},
        FailureCase{"group500",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "oops", 500);
                        s.text(kSwitchPath, "1");
                    },
                    {errorLine("HTTP/1.1 500 Internal Server Error")}, "/CrossPromotion/MoreApps.json"},
        FailureCase{"groupNeverAnswers",
                    [](PublisherServer& s) {
                        // The handler holds the request until the server stops, so only the
                        // client's timeout can end the wait.
                        s.hang(kGroupPath);
                        s.text(kSwitchPath, "1");
                        WebRequest::setTimeoutsForTesting(300, 300);
                    },
                    {errorLine("*")}, "/CrossPromotion/MoreApps.json"},
        FailureCase{"noGroupInAnswer",
                    [](PublisherServer& s) {
                        // The status is 200, so the request counts as successful and the check of
                        // the group's text has to stop the chain.
                        s.text(kGroupPath, "<html>Not here</html>");
                        s.text(kSwitchPath, "1");
                        s.text(kListPath, kOneGame);
                    },
                    {errorLine("Package name missmatch")}, "/CrossPromotion/MoreApps.json"},
        FailureCase{"switchOff",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "0");
                        s.text(kListPath, kOneGame);
                    },
                    {infoLine("Cross Promotion Is Disabled From Server Side")}, "/CrossPromotion/MoreApps.json"},
        FailureCase{"switchWithLineBreak",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        // The switch is compared byte for byte, so the line break alone turns
                        // promotion off.
                        s.text(kSwitchPath, "1\n");
                        s.text(kListPath, kOneGame);
                    },
                    {infoLine("Cross Promotion Is Disabled From Server Side")}, "/CrossPromotion/MoreApps.json"},
        FailureCase{"switchMissing",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kListPath, kOneGame);
                    },
                    {errorLine("HTTP/1.1 404 Not Found")}, "/CrossPromotion/MoreApps.json"},
        // An error page saying "1" is still an error: its body is never read as the switch.
        FailureCase{"switch500SayingOne",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "1", 500);
                        s.text(kListPath, kOneGame);
                    },
                    {errorLine("HTTP/1.1 500 Internal Server Error")}, "/CrossPromotion/MoreApps.json"},
        FailureCase{"list500",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "1");
                        // The expected line has no log manager prefix, because listRoutine writes
                        // this failure directly to the engine's log.
                        s.text(kListPath, "", 500);
                    },
                    {"I HTTP/1.1 500 Internal Server Error"}, "/CrossPromotion/Icons/"},
        FailureCase{"listNotJson",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "1");
                        // Nothing is logged for a body that does not parse, so the row expects no
                        // line and relies on the absence of icon requests.
                        s.text(kListPath, "<html>hello</html>");
                    },
                    {}, "/CrossPromotion/Icons/"},
        FailureCase{"listTruncated",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "1");
                        // The first name is complete, yet it is not used: the document counts as a
                        // whole or not at all.
                        s.text(kListPath, R"({"Group1": ["com.tolmo.racer", "com.tol)");
                    },
                    {}, "/CrossPromotion/Icons/"},
        FailureCase{"listWrongTypes",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "1");
                        // This is valid JSON, so parsing succeeds with an empty list. Both picture
                        // routines then have nothing to request and raise no event.
                        s.text(kListPath, R"({"Group1": "com.tolmo.racer", "Group2": [1, 2]})");
                    },
                    {}, "/CrossPromotion/Icons/"},
        FailureCase{"listOversized",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "1");
                        // The list itself is valid and names a game with pictures. The padding
                        // alone is documentMaxBytes long, so the body as a whole exceeds that
                        // size.
                        s.text(kListPath, R"({"Group1": ["com.tolmo.racer"], "pad": ")" +
                                              std::string(documentMaxBytes, 'x') + "\"}");
                    },
                    {}, "/CrossPromotion/Icons/"},
        FailureCase{"everyPictureFails",
                    [](PublisherServer& s) {
                        s.text(kGroupPath, "Group1");
                        s.text(kSwitchPath, "1");
                        // The chain runs to its end here, but each picture is a 404, so both lists
                        // stay empty and neither event is raised.
                        s.text(kListPath, R"({"Group1": ["com.tolmo.nopictures"]})");
                    },
                    {infoLine("Load Cross Promo Icon Error: HTTP/1.1 404 Not Found"),
                     infoLine("LoadInterstitials: HTTP/1.1 404 Not Found")},
                    ""}),
    [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.name); });

TEST_F(CrossPromoServer, NoDomainFetchesNothing) {
    // The server runs although nothing should reach it, so that a wrongly sent request would be
    // recorded.
    server.start();
    startSuite(DomainName::NONE);
    settle(0.3);
    EXPECT_TRUE(sawLine(errorLine("Dear Developer Select Domain Name For Cross Promotion")));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrossPromoServer, RefusedConnectionIsAGroupFailure) {
    server.start();
    const std::string base = server.base();
    // The address is read before the stop and stays well formed, so the failure comes from the
    // connection and not from the address.
    server.stop();  // nothing listens on that port any more
    ASSERT_TRUE(TolmoDomains::setConfigBase(base));
    GameObject& root = GameObject::create("TolmoAllPlugins");
    root.addComponent<TolmoAllPluginsDonotDestroy>()->_domianNameURL = DomainName::OSKELLA_DOT_COM;
    root.addComponent<cptest::GateOpener>()->tolmoLogs = true;
    GameObject::create("CrossPromotion").addComponent<CrossPromotionServerController>();
    ASSERT_TRUE(cptest::pumpUntil(engine, [&] { return log.errorCount() > 0; }));
    settle(0.2);
    // Both requests are refused, yet there is one error: the group's failure ends the routine
    // before the switch's result is looked at.
    ASSERT_EQ(log.errorCount(), 1);
    for (const std::string& l : log.lines())
        if (l.rfind("E ", 0) == 0) {
            EXPECT_THAT(l, ::testing::StartsWith(std::string("E ") + kPrefix));
        }
    // A failed connection must not be reported as a wrong group answer.
    EXPECT_FALSE(anyLineWith("Package name missmatch"));
}

TEST_F(CrossPromoServer, ListFailureGoesStraightToTheLogEvenWithTheGateShut) {
    serveGroup();
    server.text(kListPath, "", 404);
    CrossPromotionServerController& c = startSuite();
    // Shut before any frame is pumped, so the list failure can only show up if it bypasses the
    // gate.
    TolmoAdsService::Instance()->tolmoLogs = false;
    (void)c;
    // The server may record the request before the routine has resumed, so the frames after this
    // wait give it time to log.
    ASSERT_TRUE(cptest::pumpUntil(engine, [&] { return server.requested(kListPath); }));
    settle(0.2);
    // Compares the entire log, so a line that slipped through the shut gate would fail the test as
    // well.
    EXPECT_THAT(log.lines(), ElementsAre("I HTTP/1.1 404 Not Found"));
}

}  // namespace
}  // namespace cf
