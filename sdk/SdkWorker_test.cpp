/*
 * Exercises SdkWorker with its real thread: running order, dropping of queued tasks, and
 * destruction from inside a task. The first and last tests wait on a future for at most ten
 * seconds, so a lost task shows up as a failure; the middle one relies on stop() joining the
 * thread.
 */
#include "sdk/SdkWorker.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace cf {
namespace {

using std::chrono::milliseconds;

TEST(SdkWorker, RunsTasksOffTheCallingThreadByDueTimeThenPostingOrder) {
    SdkWorker worker;
    std::mutex mutex;
    std::vector<std::string> order;
    std::promise<void> done;
    bool allOnWorker = true;
    const auto record = [&](std::string name) {
        return [&, name] {
            const std::lock_guard lock(mutex);
            order.push_back(name);
            allOnWorker = allOnWorker && worker.onWorkerThread();
        };
    };

    // Posted with the longest delay first, so running in posting order would fail the check. Each
    // due time is taken from the clock at its own post, so soon-2 is never due before soon-1, and
    // a tie falls to the sequence number.
    worker.postAfter(milliseconds(60), [&, last = record("late")] { last(); done.set_value(); });
    worker.postAfter(milliseconds(30), record("soon-1"));
    worker.postAfter(milliseconds(30), record("soon-2"));
    worker.post(record("now"));

    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"now", "soon-1", "soon-2", "late"}));
    EXPECT_TRUE(allOnWorker);
    EXPECT_FALSE(worker.onWorkerThread());
}

TEST(SdkWorker, StopDropsWhatIsQueuedAndRefusesLaterPosts) {
    auto held = std::make_shared<int>(0);
    SdkWorker worker;
    bool ran = false;
    worker.postAfter(std::chrono::hours(1), [&ran, held] { ran = true; });
    // Wakes the worker from its hour-long wait, joins it and frees the queued task's captures
    // before returning.
    worker.stop();
    worker.post([&ran] { ran = true; });

    EXPECT_FALSE(ran);
    EXPECT_EQ(held.use_count(), 1);  // the dropped task let go of what it held
}

TEST(SdkWorker, MayBeDestroyedByTheLastReferenceHeldInItsOwnTask) {
    std::promise<void> done;
    auto future = done.get_future();
    {
        auto worker = std::make_shared<SdkWorker>();
        // The task holds the only reference once this block ends, so the worker is destroyed on
        // its own thread when the task lets go.
        worker->postAfter(milliseconds(20), [worker, &done]() mutable {
            // If this is the last reference, ~SdkWorker runs here, on the worker: stop() skips the
            // join and the destructor detaches the thread. The promise is set afterwards, so a
            // ready future shows that the destructor returned.
            worker.reset();
            done.set_value();
        });
    }
    EXPECT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

} // namespace
} // namespace cf
