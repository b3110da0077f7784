/*
 * Checks the log through its two observable ends: lines collected by a capture, and bytes read
 * back from a file in a temporary directory. The sink is global, so the tests that switch to a
 * file return to standard output before they finish.
 */
#include "engine/platform/Log.h"

#include "engine/platform/testing/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

namespace cf {
namespace {

using ::testing::ElementsAreArray;

struct RecordCase {
    char level;
    std::string text;
    std::vector<std::string> lines;
};

TEST(Log, EveryLineOfARecordCarriesItsLevel) {
    const std::vector<RecordCase> cases = {
        {'I', "hello", {"I hello"}},
        {'E', "broken", {"E broken"}},
        {'I', "", {"I "}},
        {'I', "two\nlines", {"I two", "I lines"}},
        {'I', "trailing newline\n", {"I trailing newline"}},
        {'E', "a\n\nb", {"E a", "E ", "E b"}},
        // Text from outside cannot forge a record of another level.
        {'I', "key\nE forged", {"I key", "I E forged"}},
    };
    // A fresh capture for each case starts with no lines, so the comparison covers that case's
    // record alone.
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto capture = Log::capture();
        if (c.level == 'I') Log::info(c.text);
        else Log::error(c.text);
        EXPECT_THAT(capture.lines(), ElementsAreArray(c.lines));
    }
}

TEST(Log, FileSinkIsWrittenLineByLineAndCanBeLeft) {
    const testing::TempDir dir;
    const auto path = dir / "game.log";
    // The old content must vanish, which shows that opening the log truncates the file.
    testing::writeFile(path, "old run\n");
    ASSERT_TRUE(Log::toFile(path));
    Log::info("first");
    // Flushed per record: readable while the log is still open.
    EXPECT_EQ(testing::readFile(path), "I first\n");
    Log::error("second\nthird");
    Log::toStdout();
    Log::info("not in the file");
    EXPECT_EQ(testing::readFile(path), "I first\nE second\nE third\n");
}

TEST(Log, UnwritableFileKeepsTheLogWhereItWas) {
    const testing::TempDir dir;
    const auto capture = Log::capture();
    // The parent directory does not exist, so the open fails. The capture then holds two lines:
    // the complaint and the record that follows it.
    EXPECT_FALSE(Log::toFile(dir / "missing" / "game.log"));
    Log::info("still here");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_THAT(capture.lines()[0], ::testing::StartsWith("E Log: cannot write "));
    EXPECT_EQ(capture.lines()[1], "I still here");
}

TEST(Log, RecordsFromManyThreadsStayWhole) {
    const testing::TempDir dir;
    const auto path = dir / "threads.log";
    ASSERT_TRUE(Log::toFile(path));
    constexpr int threads = 8;
    constexpr int records = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int r = 0; r < records; ++r) {
                const std::string id = std::to_string(t) + "/" + std::to_string(r);
                // Both halves carry the same id, so a record split by another thread shows up as a
                // tail that does not match its head.
                Log::info("head " + id + "\ntail " + id);
            }
        });
    }
    // All workers must finish before the sink changes, or their late records would miss the file.
    for (std::thread& worker : workers) worker.join();
    Log::toStdout();

    std::istringstream in(testing::readFile(path));
    std::string head;
    std::string tail;
    int pairs = 0;
    while (std::getline(in, head)) {
        ASSERT_TRUE(std::getline(in, tail));
        ASSERT_THAT(head, ::testing::StartsWith("I head "));
        ASSERT_EQ(tail, "I tail " + head.substr(7));
        ++pairs;
    }
    // 8 threads with 300 records each must give 2400 pairs, so a lost record fails too.
    EXPECT_EQ(pairs, threads * records);
}

TEST(Log, InnermostCaptureCollects) {
    const auto outer = Log::capture();
    Log::info("one");
    {
        const auto inner = Log::capture();
        Log::error("two");
        EXPECT_THAT(inner.lines(), ElementsAreArray({"E two"}));
        EXPECT_EQ(inner.errorCount(), 1);
    }
    // The inner capture has ended, so the outer one collects again; it never sees "two".
    Log::info("three");
    EXPECT_THAT(outer.lines(), ElementsAreArray({"I one", "I three"}));
    EXPECT_EQ(outer.infoCount(), 2);
    EXPECT_TRUE(outer.contains("I three"));
}

} // namespace
} // namespace cf
