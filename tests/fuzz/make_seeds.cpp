// Writes the seed corpus of the reader's fuzzing target into the directory given: small
// GIF files written by giflib (code sizes 2 to 8, interlaced, local tables, GIF87a and
// GIF89a), chart files, and broken forms of them (cut off, an empty sub-block, a wrong
// code size, a flipped byte, an extension block, oversized descriptors), and hostile
// files whose image data is all 0xFF bytes, so that every code defines a string one
// longer than the last: slow to decode unless decoding ends when the image is full.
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

// A w x h picture file (code size cs, a global table of 2^cs entries) whose image data is
// data_bytes bytes of 0xFF; signature "GIF87a" or "CHTV32" (then with a settings block).
Bytes hostile(int w, int h, int cs, bool interlaced, size_t data_bytes, bool chart) {
    Bytes f(chart ? Bytes{'C', 'H', 'T', 'V', '3', '2'} : Bytes{'G', 'I', 'F', '8', '7', 'a'});
    const unsigned char screen[] = {static_cast<unsigned char>(w),
                                    static_cast<unsigned char>(w >> 8),
                                    static_cast<unsigned char>(h),
                                    static_cast<unsigned char>(h >> 8),
                                    static_cast<unsigned char>(0x80 | (cs - 1)),
                                    0,
                                    0};
    f.insert(f.end(), screen, screen + sizeof screen);
    f.resize(f.size() + 3u * (1u << cs), 0x55);
    const unsigned char descriptor[] = {
        ',',       0,
        0,         0,
        0,         screen[0],
        screen[1], screen[2],
        screen[3], static_cast<unsigned char>(interlaced ? 0x40 : 0)};
    f.insert(f.end(), descriptor, descriptor + sizeof descriptor);
    if (chart) f.resize(f.size() + 259, 3);
    f.push_back(static_cast<unsigned char>(cs));
    for (size_t left = data_bytes; left > 0;) {
        size_t n = left < 255 ? left : 255;
        f.push_back(static_cast<unsigned char>(n));
        f.insert(f.end(), n, 0xFF);
        left -= n;
    }
    f.push_back(0);
    f.push_back(';');
    return f;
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
    // Hostile image data, just under the fuzzer's largest input (64 KB).
    seed(hostile(640, 480, 8, false, 60000, false));
    seed(hostile(640, 480, 8, true, 60000, false));
    seed(hostile(640, 480, 8, false, 60000, true));
    seed(hostile(1, 480, 2, false, 60000, false));
    seed(hostile(640, 1, 4, false, 60000, false));
    std::printf("%d seeds\n", n);
    return 0;
}
