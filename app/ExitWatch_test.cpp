#include "app/ExitWatch.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

// Each way out runs in a child process that logs to a file; the parent reads what it left.
struct WayOut {
    const char* name;
    std::function<void()> leave;
    const char* line;  // empty: the log must stay silent
};

// Nothing catches what a worker thread throws: std::terminate follows.
void throwUncaught() {
    std::thread([] { throw std::runtime_error("the level file went missing"); }).join();
}

TEST(ExitWatch, EveryWayOutLeavesOneLineSayingWhy) {
    const WayOut ways[] = {
        {"a library's exit()", [] { std::exit(1); },
         "E exit: the process is ending before the game finished its run: a library called exit() (Xlib does when "
         "the connection to the display breaks; its reason is on standard error)"},
        {"the run's own end", [] { exitWatch::endedInOrder(); std::exit(0); }, ""},
        {"an abort", [] { std::abort(); }, "E crash: signal SIGABRT (the process aborted)"},
        {"an uncaught exception", [] { throwUncaught(); }, "E crash: nothing caught the level file went missing"},
        {"a hang-up", [] { std::raise(SIGHUP); }, "E exit: signal SIGHUP (the terminal or session went away)"},
        {"a bad memory access", [] { std::raise(SIGSEGV); }, "E crash: signal SIGSEGV (bad memory access)"},
    };
    // The child is a fork: it writes where the parent reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        const testing::TempDir dir;
        const auto log = dir / "log.txt";
        EXPECT_EXIT(
            {
                Log::toFile(log);
                exitWatch::install();
                way.leave();
                std::_Exit(0);  // not reached
            },
            [](int) { return true; }, "");
        const std::string text = testing::readFile(log);
        if (*way.line == '\0') EXPECT_EQ(text, "");
        else EXPECT_NE(text.find(std::string(way.line) + "\n"), std::string::npos) << text;
    }
}

volatile std::sig_atomic_t termsSeen = 0;

TEST(ExitWatch, LeavesAloneASignalSomeoneElseTurnsIntoAQuit) {
    // SDL makes SIGTERM a quit event; the game then ends its own way and logs why.
    std::signal(SIGTERM, [](int) { termsSeen = termsSeen + 1; });
    exitWatch::install();
    std::raise(SIGTERM);
    EXPECT_EQ(termsSeen, 1);
    exitWatch::endedInOrder();
}

}  // namespace
}  // namespace cf
