// The EGA colour model: colour numbers to and from RGB, and the palette rule.
#include "chart/ega.h"

namespace chart {

namespace {

// Part of the colour number that one component byte gives: bits for two-thirds
// (upper case) and one-third (lower case) intensity, for red; green and blue are the
// same bits one and two places lower.
int component_bits(int c) {
    if (c >= 192) return 0x24;
    if (c >= 128) return 0x04;
    if (c >= 64) return 0x20;
    return 0;
}

} // namespace

int ega_color_of(int red, int green, int blue) {
    return component_bits(red) | (component_bits(green) >> 1) | (component_bits(blue) >> 2);
}

Rgb rgb_of_ega(int ega_color) {
    uint8_t c[3];
    for (int k = 0; k < 3; ++k) {
        int upper = (ega_color >> (2 - k)) & 1; // R, G, B
        int lower = (ega_color >> (5 - k)) & 1; // r, g, b
        c[k] = static_cast<uint8_t>((2 * upper + lower) * 85);
    }
    return {c[0], c[1], c[2]};
}

bool settable_ega_color(int ega_color) {
    return ega_color >= 0 && ega_color < 64 && ega_color != 63 && ega_color % 8 != 0;
}

int palette_color_from_table(int index, Rgb entry) {
    int v = ega_color_of(entry);
    return index >= 1 && index <= 14 && settable_ega_color(v) ? v : -1;
}

void apply_color_table(std::array<uint8_t, PALETTE_SIZE>& palette, const std::vector<Rgb>& table) {
    for (size_t i = 0; i < table.size(); ++i) {
        int v = palette_color_from_table(static_cast<int>(i), table[i]);
        if (v >= 0) palette[i] = static_cast<uint8_t>(v);
    }
}

} // namespace chart
