// OXS (Open Cross Stitch), the XML interchange format of cross-stitch patterns, to and from
// a Chart: properties, palette, full stitches, part stitches, backstitch, knots and beads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/chart.h"

namespace convert {

// Files larger than this are refused before they are parsed.
constexpr size_t OXS_SIZE_LIMIT = size_t{64} << 20;

// Whether the bytes at the start of a file are XML whose root element is `chart`.
bool looks_like_oxs(std::span<const uint8_t> head);

// What a file held and what the chart took, for the one line the converter prints.
struct Oxs_counts {
    long stitches = 0, parts = 0, lines = 0, knots = 0, beads = 0, threads = 0;
};
struct Oxs_read {
    chart::Chart chart;
    Oxs_counts in, out;
    // Short phrases, one per kind of thing not held or changed ("2 blends kept as their
    // first colour"); empty when the chart holds the file whole.
    std::vector<std::string> notes;
};

// What the reader asks of the thread ranges and of the converter's rules.
struct Oxs_rules {
    // The range whose thread of that number has about that colour, for a number without
    // a brand.
    std::function<std::optional<std::string>(const std::string& code, chart::Rgb rgb)> range_of;
    // A brand as the ranges spell it ("dmc" is "DMC"); others as they are.
    std::function<std::string(const std::string& brand)> known_brand;
    // All 253 symbol indices, the first for the most used thread.
    std::function<std::vector<int>()> symbol_order;
    // The screen palette for the threads shown, the most used first, and each one's entry.
    std::function<std::vector<uint8_t>(const std::vector<chart::Rgb>& shown,
                                       std::array<uint8_t, chart::PALETTE_SIZE>& palette)>
        screen_colours;
};
// The converter's own: its thread ranges, symbol order and screen colours.
const Oxs_rules& converter_rules();

// The chart an OXS file describes; a sentence saying what is wrong when it is not XML, not
// a chart, or holds what no chart can (a size over 640 x 480, a stitch outside the chart,
// a palette index that does not exist). Entities are never expanded and a document type
// is refused, so a file can neither grow in the parser nor reach out of it.
std::variant<Oxs_read, std::string> read_oxs(std::span<const uint8_t> bytes,
                                             const Oxs_rules& rules);
inline std::variant<Oxs_read, std::string> read_oxs(std::span<const uint8_t> bytes) {
    return read_oxs(bytes, converter_rules());
}

// The chart as an OXS file (UTF-8, every number with a decimal point): each symbol with a
// thread or a stitch becomes a palette item (its symbol written as the character itself).
std::string write_oxs(const chart::Chart& chart);

// The one line that tells what a file held and what was read from it.
std::string oxs_summary(const Oxs_read& read);

} // namespace convert
