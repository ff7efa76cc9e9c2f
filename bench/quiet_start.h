// The program started in a benchmark as it starts for a user, without its start-up
// progress marks among the benchmark's results on standard output.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "shell/initiali.h"

namespace bench_start {

// The whole start-up sequence (graphics, settings, menus, mouse, frame, first drawing),
// with standard output sent to /dev/null while it runs.
inline void quiet_initialize() {
    std::fflush(stdout);
    int saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    initialize(1, 1, 0, 0);
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
}

} // namespace bench_start
