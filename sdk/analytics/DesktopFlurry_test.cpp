/*
 * Exercises DesktopFlurry against real files: after a start with a key, logEvent appends one JSON
 * object per line to a journal, and lastSession reads a session number back from it. Except in the
 * full-disk test, the journal lives in a fresh TempDir, so no session number carries over from one
 * test to another. Results are checked from three sides: the returned status, the journal's text
 * and, for failures, the captured error lines.
 */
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

// Parses the journal one line at a time. A line that is not JSON fails the running test without
// stopping it and is left out, so the caller still gets the good entries and its own size check
// shows the shortfall.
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
    // A refused event must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl"));
}

TEST(DesktopFlurry, EachEventIsOneFlushedLineWithTimeSessionAndName) {
    TempDir dir;
    const auto journal = dir / "data" / "analytics.jsonl";  // the folder is made on first write
    DesktopFlurry flurry(journal);
    flurry.start("KEY", {});
    // Taken before the first event, so that event's "t", in milliseconds since the system clock's
    // epoch, cannot be smaller. The exact value could not be predicted.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_EQ(flurry.logEvent("GameLaunch-com.brisomar.cityfire"), FlurryEventStatus::Recorded);
    // The newline has to be escaped in the journal. Written raw, it would split this entry over
    // two lines and neither would parse.
    EXPECT_EQ(flurry.logEvent("quote \" and \\ and \n"), FlurryEventStatus::Recorded);
    EXPECT_EQ(flurry.logEvent(""), FlurryEventStatus::InvalidName);

    // Read while the service still holds the file: flushed lines are already there.
    const auto lines = entries(journal);
    // Two, not three: the event with the empty name leaves no line. This is an ASSERT because the
    // checks after it index into the vector.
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
        // The inner scope destroys this service before the second one opens the same journal, as
        // when one process ends and the next starts.
        DesktopFlurry first(journal);
        first.start("KEY", {});
        first.logEvent("a");
        first.start("OTHER", {});
        EXPECT_EQ(first.session(), 1);
    }
    DesktopFlurry second(journal);
    second.start("KEY", {});
    second.logEvent("b");
    // The journal holds session 1 from event "a", so this launch is 1 + 1 = 2.
    EXPECT_EQ(second.session(), 2);
    const auto lines = entries(journal);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].getInt("session"), 2);
}

TEST(DesktopFlurry, ALineCutShortByACrashIsEndedAndPassedOver) {
    TempDir dir;
    const auto journal = dir / "analytics.jsonl";
    // One whole entry with session 7, then one that stops inside its "session" key and has no
    // newline. Only the first can supply a number.
    writeFile(journal, "{\"t\": 1, \"session\": 7, \"event\": \"x\"}\n{\"t\": 2, \"sess");
    EXPECT_EQ(DesktopFlurry::lastSession(journal), 7);

    DesktopFlurry flurry(journal);
    flurry.start("KEY", {});
    flurry.logEvent("after");
    const std::string text = readFile(journal);
    // The new entry must begin on a line of its own. Joined to the fragment it would be part of an
    // unreadable line, and its session 8 would be lost to the next launch.
    EXPECT_NE(text.find("\"sess\n{"), std::string::npos) << text;
    EXPECT_EQ(DesktopFlurry::lastSession(journal), 8);
}

TEST(DesktopFlurry, AJournalThatCannotBeWrittenFailsTheEventWithOneErrorLine) {
    TempDir dir;
    std::filesystem::create_directories(dir / "analytics.jsonl");  // a folder where the file belongs
    DesktopFlurry flurry(dir / "analytics.jsonl");
    flurry.start("KEY", {});
    // Capturing begins after start, so the count covers only what the two events log.
    Log::Capture log;
    EXPECT_EQ(flurry.logEvent("a"), FlurryEventStatus::Failed);
    EXPECT_EQ(flurry.logEvent("b"), FlurryEventStatus::Failed);
    EXPECT_EQ(log.errorCount(), 1);
}

// Whatever ends up after the last entry (a program writing into the file, a broken copy), the
// next launch goes on from the last real session instead of starting over at 1.
TEST(DesktopFlurry, GarbageOfAnyLengthAfterTheLastEntryIsPassedOver) {
    const std::string entry = "{\"t\": 1, \"session\": 41, \"event\": \"x\"}\n";
    // The loop ends at 300 * 1024 = 307200 bytes, which is 15360 lines of 20 bytes.
    const std::string manyLines = [] {
        std::string text;
        while (text.size() < 300 * 1024) text += "not an entry at all\n";
        return text;
    }();
    // The tails differ in where newlines fall: none, one at the very end, one every 20 bytes, and
    // one between two runs of noise. Each is at least 200 * 1024 bytes long, so reading just a
    // short stretch at the end of the file would not reach the entry.
    const struct {
        const char* name;
        std::string tail;
    } cases[] = {
        {"one long line without an end", std::string(200 * 1024, 'x')},
        {"one long line with its end", std::string(200 * 1024, 'y') + "\n"},
        {"many short lines", manyLines},
        {"binary noise", std::string(150 * 1024, '\0') + "\n\x01\x02" + std::string(70 * 1024, '\xff')},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto journal = dir / "analytics.jsonl";
        writeFile(journal, entry + c.tail);
        EXPECT_EQ(DesktopFlurry::lastSession(journal), 41) << c.name;
    }
}

// A disk that takes no more bytes: the event fails, and the journal says so once.
TEST(DesktopFlurry, AWriteThatFailsOnAFullDiskIsReportedOnce) {
    // On Linux this device can be opened, but writing to it fails with "no space left". Systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    DesktopFlurry flurry("/dev/full");
    flurry.start("KEY", {});
    Log::Capture log;
    EXPECT_EQ(flurry.logEvent("a"), FlurryEventStatus::Failed);
    EXPECT_EQ(flurry.logEvent("b"), FlurryEventStatus::Failed);
    // An ASSERT, because the next check takes the front of the captured lines, which must not be
    // empty.
    ASSERT_EQ(log.errorCount(), 1) << ::testing::PrintToString(log.lines());
    EXPECT_NE(log.lines().front().find("events are lost"), std::string::npos) << log.lines().front();
}

}  // namespace
}  // namespace cf
