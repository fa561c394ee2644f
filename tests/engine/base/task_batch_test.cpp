// Batches of parts run side by side: all of them, before Wait returns, even when every worker is held up.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/base/task_batch.h"

namespace engine {
namespace {

TEST(TaskBatchTest, WaitReturnsOnceEveryPartHasRun) {
    std::vector<int> slots(1000, 0);
    TaskBatch batch;
    for (int i = 0; i < 1000; ++i)
        batch.Add([&slots, i] { slots[i] = i + 1; });
    batch.Wait();
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(slots[i], i + 1);
}

TEST(TaskBatchTest, APartsExceptionReachesTheWaiterAfterTheOtherParts) {
    std::atomic<int> ran = 0;
    TaskBatch batch;
    for (int i = 0; i < 20; ++i) {
        batch.Add([&ran, i] {
            ++ran;
            if (i == 7) throw std::runtime_error("part 7");
        });
    }
    EXPECT_THROW(batch.Wait(), std::runtime_error);
    EXPECT_EQ(ran, 20);
    batch.Wait();  // the exception is given once
}

// Another batch's parts hold every worker; this batch's part runs on the waiting thread instead.
TEST(TaskBatchTest, TheWaiterRunsItsOwnPartsWhenTheWorkersAreHeldUp) {
    if (TaskBatch::Threads() < 2) GTEST_SKIP() << "one thread: Add runs each part at once";
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    TaskBatch blocked;
    for (unsigned i = 0; i < 2 * TaskBatch::Threads() + 2; ++i) {
        blocked.Add([&] {
            std::unique_lock lock(mutex);
            opened.wait(lock, [&] { return open; });
        });
    }
    bool ran = false;
    {
        TaskBatch mine;
        mine.Add([&ran] { ran = true; });
        mine.Wait();
    }
    EXPECT_TRUE(ran);
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    opened.notify_all();
    blocked.Wait();
}

}  // namespace
}  // namespace engine
