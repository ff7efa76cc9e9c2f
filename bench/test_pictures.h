// What the codec benchmarks share: the 640 x 480 test pictures, and giflib reading from and
// writing to bytes in memory, so that it is measured without a file beside our codec; and
// giflib writing a whole picture, for the benchmarks that compare with it or open its file.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bench_pictures {

using Bytes = std::vector<unsigned char>;
constexpr int W = 640, H = 480;

// Blocks of colour (a drawing) or noise (a photograph at its worst) in `colors` colours.
inline Bytes picture(int colors, bool noisy) {
    Bytes p(static_cast<size_t>(W) * H);
    std::mt19937 rng(42);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            p[static_cast<size_t>(y) * W + x] = static_cast<unsigned char>(
                noisy ? rng() % colors : ((x / 40) + (y / 30) * 3) % colors);
    return p;
}

// giflib's output function: appends to the Bytes its user data points at.
inline int to_bytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// giflib's input function: reads on from a place in Bytes.
struct Cursor {
    const Bytes* bytes;
    size_t at;
};
inline int from_bytes(GifFileType* gif, GifByteType* to, int n) {
    auto* c = static_cast<Cursor*>(gif->UserData);
    size_t take = std::min(static_cast<size_t>(n), c->bytes->size() - c->at);
    std::memcpy(to, c->bytes->data() + c->at, take);
    c->at += take;
    return static_cast<int>(take);
}

// A giflib colour table of n entries (a power of two), black unless colours are given.
inline ColorMapObject* giflib_table(int n, const GifColorType* colors = nullptr) {
    std::vector<GifColorType> black(static_cast<size_t>(n), GifColorType{0, 0, 0});
    return GifMakeMapObject(n, colors != nullptr ? colors : black.data());
}

// The table of 256 colours the opening benchmarks' pictures have: a ramp in every
// component, so that no entry is like another. Kept for the run.
inline const ColorMapObject* ramp_table() {
    static ColorMapObject* table = [] {
        GifColorType colors[256];
        for (int c = 0; c < 256; ++c)
            colors[c] = {static_cast<GifByteType>(c), static_cast<GifByteType>(255 - c),
                         static_cast<GifByteType>(c * 7)};
        return giflib_table(256, colors);
    }();
    return table;
}

// giflib's file (one image, not interlaced) of a width x height picture in that table,
// whose size gives the code size; row(y) gives row y's width pixels. Appended to out.
template <class Row>
inline void giflib_write(Bytes& out, int width, int height, const ColorMapObject* table, Row row) {
    int err = 0;
    GifFileType* gif = EGifOpen(&out, to_bytes, &err);
    EGifPutScreenDesc(gif, width, height, table->BitsPerPixel, 0, table);
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    for (int y = 0; y < height; ++y)
        EGifPutLine(gif, const_cast<GifByteType*>(row(y)), width);
    EGifCloseFile(gif, &err);
}

// The same, written to a file.
template <class Row>
inline void giflib_write_file(const std::string& path, int width, int height,
                              const ColorMapObject* table, Row row) {
    Bytes out;
    giflib_write(out, width, height, table, row);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

} // namespace bench_pictures
