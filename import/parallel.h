// Runs a loop over 0..count in the threads of the machine that the process may use; each
// call of body gets a range [begin, end) of its own, so results written by index need no
// locking.
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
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

namespace detail {

// Threads started once and kept, one fewer than the usable cores (the caller is the last),
// so that a loop of a few hundred microseconds is still worth sharing out: starting a
// thread costs tens of microseconds. Between loops a thread spins a little before it
// sleeps, as the searches run many short loops one after another and waking a sleeping
// thread takes about as long as such a loop. One loop at a time: a loop started while
// another runs (from inside its body, or from another thread) runs on its caller alone.
class Worker_pool {
  public:
    using Job = void (*)(void* context, size_t job);

    static Worker_pool& shared() {
        // Never destroyed: the threads wait until the process ends.
        static Worker_pool* pool = new Worker_pool(usable_cores() - 1);
        return *pool;
    }

    // Runs job(context, k) for each k in 0..jobs on the threads and the caller; false,
    // having run nothing, when another loop holds the pool.
    bool run(size_t jobs, Job job, void* context) {
        std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
        if (!busy.owns_lock()) return false;
        // Every thread has finished with the loop before (run waits for that below), so
        // none reads these while they are set.
        job_ = job, context_ = context, jobs_ = jobs;
        next_.store(0, std::memory_order_relaxed);
        done_.store(0, std::memory_order_relaxed);
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
        take_jobs(job, context, jobs);
        // Each thread counts itself in done_ once it has taken its last job and finished it.
        wait_while(done_, [&](uint32_t done) { return done != threads_; });
        return true;
    }

  private:
    explicit Worker_pool(size_t threads) : threads_(static_cast<uint32_t>(threads)) {
        for (size_t k = 0; k < threads; ++k)
            std::thread([this] { work(); }).detach();
    }

    void take_jobs(Job job, void* context, size_t jobs) {
        for (size_t k = next_.fetch_add(1); k < jobs; k = next_.fetch_add(1))
            job(context, k);
    }

    // Waits while more(value) holds: spinning for a while, then asleep.
    template <class More> static void wait_while(std::atomic<uint32_t>& value, More more) {
        uint32_t now = value.load(std::memory_order_acquire);
        for (int spin = 0; more(now) && spin < 20000; ++spin) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            now = value.load(std::memory_order_acquire);
        }
        while (more(now)) {
            value.wait(now, std::memory_order_acquire);
            now = value.load(std::memory_order_acquire);
        }
    }

    void work() {
        uint32_t seen = 0;
        for (;;) {
            wait_while(generation_, [&](uint32_t g) { return g == seen; });
            seen = generation_.load(std::memory_order_acquire);
            take_jobs(job_, context_, jobs_);
            if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == threads_) done_.notify_one();
        }
    }

    std::mutex busy_; // held for the whole of a loop
    const uint32_t threads_;
    std::atomic<uint32_t> generation_{0}, done_{0};
    std::atomic<size_t> next_{0};
    Job job_ = nullptr;
    void* context_ = nullptr;
    size_t jobs_ = 0;
};

} // namespace detail

// body(begin, end) over ranges that together cover 0..count, of at least min_per_thread
// each where count allows, on every usable core; returns when all are done.
template <class Body> void parallel_for(size_t count, Body body, size_t min_per_thread = 2048) {
    const size_t threads = usable_cores();
    // A few ranges per core, so that one slow range does not hold up the rest.
    const size_t ranges = std::min(4 * threads, count / std::max<size_t>(1, min_per_thread));
    if (threads <= 1 || ranges <= 1) {
        body(size_t{0}, count);
        return;
    }
    struct Loop {
        Body& body;
        size_t count, step;
    } loop{body, count, (count + ranges - 1) / ranges};
    auto job = [](void* context, size_t k) {
        Loop& l = *static_cast<Loop*>(context);
        const size_t begin = k * l.step;
        if (begin < l.count) l.body(begin, std::min(l.count, begin + l.step));
    };
    if (!detail::Worker_pool::shared().run(ranges, job, &loop)) body(size_t{0}, count);
}

} // namespace import
