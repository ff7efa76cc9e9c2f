// Shared helpers of the test programs: ready directories, headless runs of the
// program, and reading its screenshots.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// A fresh copy of the ready directory (build/run) in a temporary directory of its own.
std::string make_ready_dir(const std::string& name);
// A fresh empty temporary directory.
std::string make_temp_dir(const std::string& name);

struct Run_result {
    int status = -1;    // the program's exit status (-1 when it did not end normally)
    std::string output; // standard output and standard error
};
// Runs build/gifcht headless in dir with the script text (written to dir/test.script),
// extra environment settings and command-line arguments. XDG_STATE_HOME is dir/state
// unless env gives it, so that no run sees the recovery file of another.
Run_result run_program(const std::string& dir, const std::string& script,
                       const std::map<std::string, std::string>& env = {},
                       const std::string& args = "");

// An RGB picture read from a PNG the program wrote.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const {
        size_t k = (static_cast<size_t>(y) * width + x) * 3;
        return (rgb[k] << 16) | (rgb[k + 1] << 8) | rgb[k + 2];
    }
    // Pixels of the given colour in the rectangle (inclusive).
    int count(uint32_t color, int x0, int y0, int x1, int y1) const;
    bool same_region(const Picture& other, int x0, int y0, int x1, int y1) const;
};
// Reads a PNG written by the program (8-bit RGB); false when it cannot.
bool read_png(const std::string& path, Picture* out);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);

} // namespace test_support
