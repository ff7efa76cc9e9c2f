// Writes the seed corpus of the reader's fuzzing target into the directory given: small
// GIF files written by giflib (code sizes 2 to 8, interlaced, local tables, GIF87a and
// GIF89a), chart files, and broken forms of them (cut off, an empty sub-block, a wrong
// code size, a flipped byte, an extension block, oversized descriptors).
#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

namespace {

int put(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

Bytes make_gif(int w, int h, int colors, bool gif89, bool interlaced, bool local, unsigned seed,
               bool noisy) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, put, &err);
    std::vector<GifColorType> table(static_cast<size_t>(colors));
    for (int k = 0; k < colors; ++k)
        table[k] = {static_cast<GifByteType>(k * 37), static_cast<GifByteType>(k * 91),
                    static_cast<GifByteType>(k * 13)};
    ColorMapObject* map = GifMakeMapObject(colors, table.data());
    EGifSetGifVersion(gif, gif89);
    EGifPutScreenDesc(gif, w, h, 8, 0, local ? nullptr : map);
    EGifPutImageDesc(gif, 0, 0, w, h, interlaced, local ? map : nullptr);
    std::mt19937 rng(seed);
    Bytes row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            row[x] =
                static_cast<unsigned char>(noisy ? rng() % colors : ((x / 5 + y / 3) % colors));
        EGifPutLine(gif, row.data(), w);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

size_t data_start(const Bytes& g) {
    size_t p = 13;
    if (g[10] & 0x80) p += 3u * (2u << (g[10] & 7));
    p += 10;
    if (g[p - 1] & 0x80) p += 3u * (2u << (g[p - 1] & 7));
    return p; // the code size byte
}

void write(const std::string& dir, const std::string& name, const Bytes& b) {
    std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    int n = 0;
    auto seed = [&](const Bytes& b) { write(dir, "seed" + std::to_string(n++), b); };

    std::vector<Bytes> good;
    int colors[] = {2, 4, 8, 16, 32, 64, 128, 256};
    for (int k = 0; k < 8; ++k)
        good.push_back(make_gif(3 + k * 5, 2 + k * 3, colors[k], k % 2, k % 3 == 0, k % 4 == 1, k,
                                k % 2 == 0));
    good.push_back(make_gif(1, 1, 2, false, false, false, 1, true));
    good.push_back(make_gif(9, 9, 16, false, true, false, 2, true));
    good.push_back(make_gif(64, 64, 256, false, false, false, 3, true)); // clears at 12 bits
    good.push_back(make_gif(640, 4, 16, false, false, false, 4, false));
    for (const Bytes& g : good)
        seed(g);

    for (const Bytes& g : good) {
        size_t at = data_start(g);
        // Cut off inside the header and inside the data.
        seed(Bytes(g.begin(), g.begin() + static_cast<long>(at / 2)));
        seed(Bytes(g.begin(), g.begin() + static_cast<long>(at + (g.size() - at) / 2)));
        // An empty sub-block right at the start of the data.
        Bytes empty = g;
        empty.insert(empty.begin() + static_cast<long>(at) + 1, 0);
        seed(empty);
        // Code sizes 1, 9, 10.
        for (unsigned char cs : {1, 9, 10}) {
            Bytes b = g;
            b[at] = cs;
            seed(b);
        }
        // A flipped byte in the data.
        Bytes flipped = g;
        flipped[at + 2] ^= 0x5A;
        seed(flipped);
        // As a chart file: signature and a settings block before the code size.
        Bytes chart = g;
        std::memcpy(chart.data(), "CHTV32", 6);
        chart.insert(chart.begin() + static_cast<long>(at), 259, 3);
        seed(chart);
    }
    // An extension block before the image; a descriptor larger than the grid.
    Bytes ext = good[0];
    size_t after_table = 13 + 3u * (2u << (ext[10] & 7));
    const unsigned char gce[] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
    ext.insert(ext.begin() + static_cast<long>(after_table), gce, gce + sizeof gce);
    seed(ext);
    Bytes big = good[2];
    size_t desc = data_start(big) - 10;
    big[desc + 5] = 0x80;
    big[desc + 6] = 0x02; // 640 wide
    seed(big);
    std::printf("%d seeds\n", n);
    return 0;
}
