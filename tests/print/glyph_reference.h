// The glyphs as the glyph file holds them, read with giflib: the tests' own view of what
// every colour index must print, independent of the program's GIF reader.
#pragma once

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphs {

// Row r of a glyph, bit 128 the leftmost dot; entry 0 (the background) is blank.
using Rows = std::array<uint8_t, 8>;

inline std::vector<Rows> read_glyph_file(const std::string& path) {
    std::vector<Rows> table(1, Rows{});
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return table;
    if (DGifSlurp(gif) == GIF_OK) {
        for (int k = 0; k < gif->ImageCount; ++k) {
            const SavedImage& image = gif->SavedImages[k];
            int w = image.ImageDesc.Width, h = image.ImageDesc.Height;
            Rows rows{};
            for (int r = 0; r < h && r < 8; ++r)
                for (int c = 0; c < w && c < 8; ++c)
                    if (image.RasterBits[r * w + c] != 0) rows[r] |= uint8_t(128 >> c);
            table.push_back(rows);
        }
    }
    DGifCloseFile(gif, &error);
    return table;
}

// Whether glyph z has a dot at row r, column c (blank past the table).
inline bool dot(const std::vector<Rows>& table, int z, int r, int c) {
    if (z < 0 || z >= static_cast<int>(table.size()) || r < 0 || r > 7 || c < 0 || c > 7)
        return false;
    return (table[z][r] & (128 >> c)) != 0;
}

// Column c of glyph z as the printer gets it (bit 128 the top dot), with the printer
// table's rule that a column never holds 26 (it prints as 58).
inline uint8_t printed_column(const std::vector<Rows>& table, int z, int c) {
    uint8_t v = 0;
    for (int r = 0; r < 8; ++r)
        if (dot(table, z, r, c)) v |= uint8_t(128 >> r);
    return v == 26 ? 58 : v;
}

} // namespace glyphs
