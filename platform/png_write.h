// Writing a screen picture as a PNG file.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels of 24-bit RGB as a PNG; false when the file cannot be written.
bool write_png(const std::string& path, int width, int height, const uint8_t* rgb);
// Writes what the screen shows now.
bool write_screen_png(const std::string& path);
