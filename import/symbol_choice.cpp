#include "import/symbol_choice.h"

#include <array>
#include <cstdint>

#include "chart/chart.h"
#include "chart/symbols.h"

namespace import {

namespace {

// The plain characters (letters, signs, card suits, arrows, Greek, currency; no blocks or
// shades, which hide a cell's colour) as screen font character codes, X first and then
// each the one that stands farthest apart at the printed size from those before it, as
// tools/symbolorder measures it; a character confusable with an earlier one comes last.
constexpr std::array<uint8_t, 79> preferred_codes = {
    0x58, 0x7E, 0x09, 0x4C, 0xFB, 0x3D, 0x19, 0x0D, 0x4A, 0x15, 0x03, 0xF1, 0x3F, 0x5C, 0x07,
    0x0B, 0x10, 0x11, 0x50, 0x40, 0x9C, 0xE3, 0x1E, 0x4B, 0x25, 0x0C, 0x47, 0x9B, 0x54, 0x5E,
    0x0F, 0x3C, 0x3E, 0x14, 0x23, 0x57, 0xF6, 0x24, 0x1D, 0x41, 0x5A, 0x56, 0x05, 0x59, 0x4D,
    0x26, 0x18, 0x2A, 0xEC, 0x44, 0xEE, 0x49, 0x53, 0x52, 0x4E, 0x01, 0x04, 0x45, 0x43, 0xE4,
    0x9D, 0xEA, 0x02, 0x51, 0x42, 0x55, 0x46, 0x1F, 0x48, 0x06, 0x1A, 0x1B, 0x12, 0x2B, 0x0A,
    0x08, 0x2F, 0xF0, 0x4F};

// The symbol index showing a character code (0x21..0xFE are 1..222, 0x01..0x1F 223..253).
int index_of_code(int code) {
    return code >= 0x21 ? code - 0x20 : code + 222;
}

std::vector<int> make_plain() {
    std::vector<int> plain;
    std::array<bool, chart::SYMBOLS + 1> taken{};
    for (uint8_t code : preferred_codes) {
        int k = index_of_code(code);
        if (!taken[k]) plain.push_back(k), taken[k] = true;
    }
    return plain;
}

// The plain symbols, then the rest in index order, with every symbol that a stitcher
// would confuse with one before it moved to the end.
std::vector<int> make_order() {
    std::vector<int> order, later;
    std::array<bool, chart::SYMBOLS + 1> taken{};
    std::array<bool, chart::CONFUSABLE_GROUPS + 1> group_taken{};
    const auto place = [&](int k) {
        taken[k] = true;
        const int group = chart::confusable_group(k);
        if (group != 0 && group_taken[group]) {
            later.push_back(k);
            return;
        }
        group_taken[group] = group != 0;
        order.push_back(k);
    };
    for (int k : plain_symbols())
        place(k);
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (!taken[k]) place(k);
    order.insert(order.end(), later.begin(), later.end());
    return order;
}

} // namespace

const std::vector<int>& plain_symbols() {
    static const std::vector<int> plain = make_plain();
    return plain;
}

const std::vector<int>& symbol_order() {
    static const std::vector<int> order = make_order();
    return order;
}

} // namespace import
