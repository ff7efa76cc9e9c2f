// What the codec benchmarks share: the 640 x 480 test pictures, and giflib reading from and
// writing to bytes in memory, so that it is measured without a file beside our codec.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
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

} // namespace bench_pictures
