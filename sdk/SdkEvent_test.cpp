/*
 * Checks three promises of SdkEvent: handlers get the raised arguments until they are removed, a
 * removal made by a handler takes effect within the same raise, and remove() on one thread waits
 * for a handler running on another. The first two tests stay on one thread; the last orders its
 * threads with two latches.
 */
#include "sdk/SdkEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

namespace cf {
namespace {

TEST(SdkEvent, RaisesEveryHandlerWithItsArgumentsUntilRemoved) {
    SdkEvent<std::string, int> event;
    std::vector<std::string> seen;
    const int first = event.add([&](const std::string& s, int n) { seen.push_back("a" + s + std::to_string(n)); });
    event.add([&](const std::string& s, int n) { seen.push_back("b" + s + std::to_string(n)); });

    event.raise("x", 1);
    event.remove(first);
    event.raise("y", 2);
    event.clear();
    event.raise("z", 3);

    EXPECT_EQ(seen, (std::vector<std::string>{"ax1", "bx1", "by2"}));
    EXPECT_EQ(event.size(), 0u);
}

TEST(SdkEvent, AHandlerRemovedDuringARaiseIsNotCalledInIt) {
    SdkEvent<> event;
    int secondCalls = 0;
    int second = 0;
    event.add([&] { event.remove(second); });
    // The first handler captures `second` by reference, so it sees the id assigned here. During
    // the first raise it removes this handler, which is still in the snapshot but fails
    // stillAdded().
    second = event.add([&] { ++secondCalls; });

    event.raise();
    event.raise();

    EXPECT_EQ(secondCalls, 0);
}

TEST(SdkEvent, RemoveWaitsForAHandlerRunningOnAnotherThread) {
    SdkEvent<> event;
    std::latch entered(1), release(1);
    std::atomic<bool> removeReturned = false;
    std::atomic<bool> removedWhileRunning = false;
    const int id = event.add([&] {
        entered.count_down();
        release.wait();
        // Read at the end of the handler: true here would mean that remove() returned while the
        // handler was still running.
        removedWhileRunning = removeReturned.load();
    });

    std::thread raiser([&] { event.raise(); });
    entered.wait();
    std::thread remover([&] {
        event.remove(id);
        removeReturned = true;
    });
    // Give the remover every chance to (wrongly) finish while the handler still runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.count_down();
    raiser.join();
    remover.join();

    EXPECT_FALSE(removedWhileRunning);
    EXPECT_TRUE(removeReturned);
}

} // namespace
} // namespace cf
