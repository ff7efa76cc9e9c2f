// An ESC/P reader for the tests: parses a printer byte stream (ESC @, ESC 3 n, the 8-dot
// bit-image commands ESC K/L/Y/Z with their two-byte counts, LF and CR) into a raster of
// dots, and reports every byte it cannot account for. It knows nothing of the program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace escp {

struct Graphics_run {
    int y_216 = 0; // vertical position in 216ths of an inch
    int x = 0;     // first column (dots from the left margin)
    uint8_t command = 0;
    std::vector<uint8_t> columns;
};

struct Page {
    std::vector<Graphics_run> runs;
    std::vector<std::string> errors; // stray bytes, short counts, off-pitch lines
    int resets = 0;
    std::vector<int> spacings; // every ESC 3 n in order
    int line_feeds = 0;
    // The dot raster: rows of dots down the page at the vertical dot pitch, columns across.
    std::vector<std::vector<uint8_t>> dots; // number of times each dot was struck
    int width() const { return dots.empty() ? 0 : static_cast<int>(dots[0].size()); }
    int height() const { return static_cast<int>(dots.size()); }
    bool dot(int row, int col) const {
        return row >= 0 && row < height() && col >= 0 && col < width() && dots[row][col] != 0;
    }
    long total_dots() const {
        long n = 0;
        for (const auto& r : dots)
            for (uint8_t d : r)
                n += d;
        return n;
    }
};

constexpr int DEFAULT_SPACING_216 = 36; // 1/6 inch after ESC @

// dot_pitch_216: the printer's vertical distance between two dots of a column.
inline Page read(const std::vector<uint8_t>& s, int dot_pitch_216) {
    Page page;
    int spacing = DEFAULT_SPACING_216;
    int y = 0, x = 0;
    size_t p = 0;
    auto error = [&](const std::string& what) {
        page.errors.push_back(what + " at byte " + std::to_string(p));
    };
    while (p < s.size()) {
        uint8_t c = s[p];
        if (c == 10) {
            y += spacing;
            x = 0;
            ++page.line_feeds;
            ++p;
        } else if (c == 13) {
            x = 0;
            ++p;
        } else if (c == 27 && p + 1 < s.size()) {
            uint8_t cmd = s[p + 1];
            if (cmd == '@') {
                spacing = DEFAULT_SPACING_216;
                ++page.resets;
                p += 2;
            } else if (cmd == '3') {
                if (p + 2 >= s.size()) {
                    error("ESC 3 without its value");
                    break;
                }
                spacing = s[p + 2];
                page.spacings.push_back(spacing);
                p += 3;
            } else if (cmd == 'K' || cmd == 'L' || cmd == 'Y' || cmd == 'Z') {
                if (p + 3 >= s.size()) {
                    error("graphics command without its count");
                    break;
                }
                int count = s[p + 2] + 256 * s[p + 3];
                if (p + 4 + count > s.size()) {
                    error("graphics count " + std::to_string(count) + " runs past the stream");
                    break;
                }
                Graphics_run run;
                run.y_216 = y;
                run.x = x;
                run.command = cmd;
                run.columns.assign(s.begin() + p + 4, s.begin() + p + 4 + count);
                if (y % dot_pitch_216 != 0) error("graphics line off the dot pitch");
                page.runs.push_back(std::move(run));
                x += count;
                p += 4 + count;
            } else {
                error("unknown command ESC " + std::to_string(cmd));
                p += 2;
            }
        } else {
            error("stray byte " + std::to_string(c));
            ++p;
        }
    }
    int rows = 0, cols = 0;
    for (const auto& r : page.runs) {
        rows = std::max(rows, r.y_216 / dot_pitch_216 + 8);
        cols = std::max(cols, r.x + static_cast<int>(r.columns.size()));
    }
    page.dots.assign(rows, std::vector<uint8_t>(cols, 0));
    for (const auto& r : page.runs) {
        int top = r.y_216 / dot_pitch_216;
        for (size_t i = 0; i < r.columns.size(); ++i)
            for (int bit = 0; bit < 8; ++bit)
                if (r.columns[i] & (128 >> bit)) ++page.dots[top + bit][r.x + i];
    }
    return page;
}

} // namespace escp
