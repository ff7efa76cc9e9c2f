// The loop shared out among the cores: every index once, however many loops follow one
// another, start inside a loop's body, or start from several threads at once.
#include "import/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Runs a loop of count indices, each counted where it is visited, the last range taking at
// least the given time; true when each was visited exactly once by the time the loop
// returned.
bool each_once(size_t count, size_t min_per_thread,
               std::chrono::microseconds per_range = std::chrono::microseconds(0)) {
    std::vector<std::atomic<int>> seen(count);
    import::parallel_for(
        count,
        [&](size_t begin, size_t end) {
            const auto until = std::chrono::steady_clock::now() + per_range;
    while (end == count && std::chrono::steady_clock::now() < until) {
    }
    for (size_t i = begin; i < end; ++i)
        seen[i].fetch_add(1);
},
        min_per_thread);
for (const auto& s : seen)
    if (s.load() != 1) return false;
return true;
} // namespace

TEST(ParallelFor, VisitsEveryIndexOnce) {
    const size_t counts[] = {0, 1, 2, 3, 17, 255, 256, 4097, 100003};
    const size_t mins[] = {1, 4, 2048};
    for (size_t count : counts)
        for (size_t min : mins)
            EXPECT_TRUE(each_once(count, min)) << count << " indices, " << min << " a thread";
}

// Many short loops one after another: the threads that wake late for one must not run a
// part of the next.
TEST(ParallelFor, ManyShortLoopsInARow) {
    for (int loop = 0; loop < 3000; ++loop)
        ASSERT_TRUE(each_once(static_cast<size_t>(1 + loop % 97), 1,
                              std::chrono::microseconds(loop % 2 == 0 ? 50 : 0)))
            << "loop " << loop;
}

// A loop started from a loop's body runs on its caller, and every index of both is seen.
TEST(ParallelFor, LoopInsideALoop) {
    constexpr size_t outer = 64, inner = 300;
    std::vector<std::atomic<int>> seen(outer * inner);
    import::parallel_for(
        outer,
        [&](size_t begin, size_t end) {
            for (size_t o = begin;
    o < end; ++o)
                import::parallel_for(
                    inner,
                    [&](size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            seen[o * inner + i].fetch_add(1);
                    },
                    1);
},
        1);
for (const auto& s : seen)
    ASSERT_EQ(s.load(), 1);
}

// Loops started from several threads at once each complete, whichever gets the pool.
TEST(ParallelFor, LoopsFromSeveralThreadsAtOnce) {
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int loop = 0; loop < 200; ++loop)
                if (each_once(1000, 8)) good.fetch_add(1);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(good.load(), 6 * 200);
}

} // namespace
