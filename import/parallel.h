// Runs a loop over 0..count in a few threads of the machine; each call of body gets a
// range [begin, end) of its own, so results written by index need no locking.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace import {

template <class Body> void parallel_for(size_t count, Body body, size_t min_per_thread = 2048) {
    size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    threads = std::min(threads, std::max<size_t>(1, count / min_per_thread));
    if (threads <= 1) {
        body(size_t{0}, count);
        return;
    }
    std::vector<std::thread> pool;
    size_t step = (count + threads - 1) / threads;
    for (size_t begin = step; begin < count; begin += step)
        pool.emplace_back(body, begin, std::min(count, begin + step));
    body(size_t{0}, std::min(count, step));
    for (std::thread& t : pool)
        t.join();
}

} // namespace import
