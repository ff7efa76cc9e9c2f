// The thread ranges a chart can be made in: every colour of the DMC, Anchor and Madeira
// stranded cotton ranges with its code, name and sRGB colour. The tables are made at build
// time from Debian's kxstitch-common colour schemes by tools/mkthreads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace import {

struct Thread_colour {
    const char* code; // as the maker prints it: "310", "B5200", "Ecru"
    const char* name; // UTF-8
    uint8_t r, g, b;
};

struct Thread_range {
    std::string_view id;    // the option value: "dmc", "anchor", "madeira"
    std::string_view brand; // as a key shows it: "DMC", "Anchor", "Madeira"
    std::span<const Thread_colour> threads;
};

// Every range, in the order above.
std::span<const Thread_range> thread_ranges();
// The range with that option value; none for an unknown one.
std::optional<Thread_range> find_thread_range(std::string_view id);

} // namespace import
