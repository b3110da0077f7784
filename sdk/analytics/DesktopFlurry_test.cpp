#include "sdk/analytics/DesktopFlurry.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

using testing::TempDir;
using testing::readFile;
using testing::writeFile;

std::vector<json::Value> entries(const std::filesystem::path& journal) {
    std::vector<json::Value> out;
    std::istringstream in(readFile(journal));
    for (std::string line; std::getline(in, line);) {
        auto parsed = json::parse(line);
        EXPECT_TRUE(parsed.value) << "not an entry: " << line;
        if (parsed.value) out.push_back(*parsed.value);
    }
    return out;
}

TEST(DesktopFlurry, RecordsNothingUntilStartedWithAKey) {
    TempDir dir;
    DesktopFlurry flurry(dir / "analytics.jsonl");
    EXPECT_EQ(flurry.logEvent("early"), FlurryEventStatus::NotStarted);
    flurry.start("", {});
    EXPECT_FALSE(flurry.isStarted());
    EXPECT_EQ(flurry.logEvent("still early"), FlurryEventStatus::NotStarted);
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));
}

TEST(DesktopFlurry, EachEventIsOneFlushedLineWithTimeSessionAndName) {
    TempDir dir;
    const auto journal = dir / "data" / "analytics.jsonl";  // the folder is made on first write
    DesktopFlurry flurry(journal);
    flurry.start("KEY", {});
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_EQ(flurry.logEvent("GameLaunch-com.brisomar.cityfire"), FlurryEventStatus::Recorded);
    EXPECT_EQ(flurry.logEvent("quote \" and \\ and \n"), FlurryEventStatus::Recorded);
    EXPECT_EQ(flurry.logEvent(""), FlurryEventStatus::InvalidName);

    // Read while the service still holds the file: flushed lines are already there.
    const auto lines = entries(journal);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].getString("event"), "GameLaunch-com.brisomar.cityfire");
    EXPECT_EQ(lines[1].getString("event"), "quote \" and \\ and \n");
    EXPECT_EQ(lines[0].getInt("session"), 1);
    EXPECT_GE(lines[0].getInt("t"), before);
    EXPECT_EQ(lines[0].members().front().first, "t");
}

TEST(DesktopFlurry, ALaterLaunchContinuesWithTheNextSessionAndAStartAgainKeepsTheFirst) {
    TempDir dir;
    const auto journal = dir / "analytics.jsonl";
    {
        DesktopFlurry first(journal);
        first.start("KEY", {});
        first.logEvent("a");
        first.start("OTHER", {});
        EXPECT_EQ(first.session(), 1);
    }
    DesktopFlurry second(journal);
    second.start("KEY", {});
    second.logEvent("b");
    EXPECT_EQ(second.session(), 2);
    const auto lines = entries(journal);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].getInt("session"), 2);
}

TEST(DesktopFlurry, ALineCutShortByACrashIsEndedAndPassedOver) {
    TempDir dir;
    const auto journal = dir / "analytics.jsonl";
    writeFile(journal, "{\"t\": 1, \"session\": 7, \"event\": \"x\"}\n{\"t\": 2, \"sess");
    EXPECT_EQ(DesktopFlurry::lastSession(journal), 7);

    DesktopFlurry flurry(journal);
    flurry.start("KEY", {});
    flurry.logEvent("after");
    const std::string text = readFile(journal);
    EXPECT_NE(text.find("\"sess\n{"), std::string::npos) << text;
    EXPECT_EQ(DesktopFlurry::lastSession(journal), 8);
}

TEST(DesktopFlurry, AJournalThatCannotBeWrittenFailsTheEventWithOneErrorLine) {
    TempDir dir;
    std::filesystem::create_directories(dir / "analytics.jsonl");  // a folder where the file belongs
    DesktopFlurry flurry(dir / "analytics.jsonl");
    flurry.start("KEY", {});
    Log::Capture log;
    EXPECT_EQ(flurry.logEvent("a"), FlurryEventStatus::Failed);
    EXPECT_EQ(flurry.logEvent("b"), FlurryEventStatus::Failed);
    EXPECT_EQ(log.errorCount(), 1);
}

}  // namespace
}  // namespace cf
