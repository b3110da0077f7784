// The game on stores as a tool, a crash or another program may leave them: it always reaches
// the level selection with level 1 open and plays it, it says when it cannot save, and the
// autopilot gets past what covers a button the way a player does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "app/testing/GameRun.h"
#include "suite/plugins/testing/SuiteTestKit.h"

namespace cf {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

struct StoreCase {
    const char* name;
    const char* rows;         // SQL inserted into a fresh store
    const char* errorSaying;  // part of the prefs error line the launch writes, or empty
};

void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.name; }

class WrongStoreRun : public testing::GameRun, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(WrongStoreRun, TheGameOpensLevelOneAndPlaysIt) {
    const StoreCase& c = GetParam();
    prepareStore(std::string("PRAGMA ignore_check_constraints = 1; ") + c.rows);
    ASSERT_EQ(run({"--autoplay", "--level", "1", "--count", "1"}), 0) << stdoutText();
    const auto lines = log();
    EXPECT_THAT(lines, Contains("I autoplay: 1 of 1 levels passed"));
    if (*c.errorSaying) {
        EXPECT_THAT(lines, Contains(HasSubstr(c.errorSaying)));
    }
    // Passing level 1 stores its result whole, over whatever was there.
    EXPECT_THAT(storeRows(), Contains("OPENLEVELS|int|2"));
    EXPECT_THAT(storeRows(), Contains("sessions1|int|1"));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, WrongStoreRun,
    ::testing::Values(
        StoreCase{"OnlyTheFirstRunMarker", "INSERT INTO prefs VALUES('initOnce','int',100);", ""},
        StoreCase{"OpenLevelsAsText", "INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int','many');",
                  "E prefs: \"OPENLEVELS\" holds kind 'int', text 'many', not a whole number; reading it as 1"},
        StoreCase{"OpenLevelsNull", "INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int',NULL);",
                  "E prefs: \"OPENLEVELS\" holds kind 'int', NULL"},
        StoreCase{"OpenLevelsZero", "INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int',0);",
                  "E prefs: \"OPENLEVELS\" holds 0, outside 1 ... 11; reading it as 1"},
        StoreCase{"OpenLevelsAsAString",
                  "INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','string','3');",
                  "E prefs: \"OPENLEVELS\" holds kind 'string'"},
        StoreCase{"CurrentLevelFiveHundred",
                  "INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int',1), ('CURRENTLEVEL1','int',500);",
                  "E prefs: \"CURRENTLEVEL1\" holds 500, outside 1 ... 10; reading it as 10"},
        StoreCase{"NegativeCash",
                  "INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int',1), ('CASH','int',-70);",
                  "E prefs: \"CASH\" holds -70, outside 0 ... 2147483647; reading it as 0"},
        StoreCase{"NoPrimaryKey",
                  "DROP TABLE prefs; CREATE TABLE prefs(key TEXT, kind TEXT, value); "
                  "INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int',1);",
                  ""}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// Another program holds the store's write lock for the whole run: the game plays on, keeps its
// values, and the autopilot's summary says the progress was not saved, with a failing exit.
class LockedStoreRun : public testing::GameRun {};

TEST_F(LockedStoreRun, AStoreThatStaysLockedMakesTheAutopilotSayNotSaved) {
    prepareStore("INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int',1);");
    // A first short run puts the store into its write-ahead mode, as every launch leaves it.
    ASSERT_EQ(run({"--scene", "1", "--frames", "5"}), 0) << stdoutText();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data() / "prefs.sqlite3").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const int code = run({"--autoplay", "--count", "1"});
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(code, 1) << stdoutText();
    const auto lines = log();
    EXPECT_THAT(lines, Contains(HasSubstr("E prefs: cannot save")));
    EXPECT_THAT(lines, Contains(HasSubstr("passed  time")));
    EXPECT_THAT(lines, Contains("E autoplay: 1 of 1 levels passed, not saved"));
}

// Against the sample publisher, paced to the wall clock, the cross-promotion interstitial comes
// up over the level selection: the autopilot closes it with its close button and plays on.
class SamplePublisherRun : public testing::GameRun {
protected:
    testing::PublisherServer server;
};

TEST_F(SamplePublisherRun, ARealtimeAutoplayClosesTheInterstitialAndPasses) {
    ASSERT_TRUE(server.http().set_mount_point("/", std::string(CITYFIRE_SOURCE_DIR) + "/tools/publisher"));
    server.start();
    const int code = run({"--realtime", "--autoplay", "--count", "1", "--config-base", server.base()});
    server.stop();
    ASSERT_EQ(code, 0) << stdoutText();
    const auto lines = log();
    EXPECT_THAT(lines, Contains("I autoplay: 1 of 1 levels passed"));
    EXPECT_THAT(lines, Contains(HasSubstr("I autoplay: closed InterstitialPanel, which covered")));
    EXPECT_THAT(lines, ::testing::Not(Contains(HasSubstr("is locked"))));
}

}  // namespace
}  // namespace cf
