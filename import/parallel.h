// Runs a loop over 0..count in the threads of the machine that the process may use; each
// call of body gets a range [begin, end) of its own, so results written by index need no
// locking.
#pragma once

#include <sched.h>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace import {

// The cores this process may run on (its affinity mask, which a container, taskset or
// a batch system may narrow), at least one.
inline size_t usable_cores() {
    static const size_t cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max<size_t>(1, CPU_COUNT(&set));
        return std::max<size_t>(1, std::thread::hardware_concurrency());
    }();
    return cores;
}

template <class Body> void parallel_for(size_t count, Body body, size_t min_per_thread = 2048) {
    size_t threads = usable_cores();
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
