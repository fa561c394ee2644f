// A batch whose Add runs out of memory still waits for, and runs, the parts it did queue. A binary of its own:
// it replaces the allocator to make this thread's allocations fail on demand.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/base/task_batch.h"

namespace {

thread_local bool allocationsFail = false;

}  // namespace

void* operator new(std::size_t size) {
    if (allocationsFail) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine {
namespace {

TEST(TaskBatchAllocTest, AnAddThatRunsOutOfMemoryLeavesTheBatchToFinish) {
    if (TaskBatch::Threads() < 2) GTEST_SKIP() << "one thread: Add runs each part at once";
    std::atomic<int> ran = 0;
    int added = 0;
    bool threw = false;
    TaskBatch batch;
    // The queue takes parts without allocating until a block of it fills; the part's std::function holds
    // its small capture in place.
    allocationsFail = true;
    for (int i = 0; i < 100 && !threw; ++i) {
        try {
            batch.Add([&ran] { ++ran; });
            ++added;
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    }
    allocationsFail = false;
    ASSERT_TRUE(threw);
    batch.Wait();
    EXPECT_EQ(ran, added);
}

}  // namespace
}  // namespace engine
