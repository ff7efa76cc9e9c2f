// Shared pieces of the picture-file tests: GIF files written and read by giflib (an
// independent reader and writer), pictures to put in them, and the program's own reader
// and writer run on bytes in memory.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "chart/codec.h"
#include "files/chart_adapter.h"
#include "files/encoder.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "shell/program_state.h"

namespace gif_fixtures {

using Bytes = std::vector<uint8_t>;

// ---- pictures ----

// Every pixel drawn at random from colors indices.
inline Bytes noisy_pixels(int w, int h, int colors, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes p(static_cast<size_t>(w) * h);
    for (auto& v : p)
        v = static_cast<uint8_t>(rng() % colors);
    return p;
}

// Broad bands and blocks of few colours: long runs, as a drawn chart has.
inline Bytes flat_pixels(int w, int h, int colors) {
    Bytes p(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<size_t>(y) * w + x] =
                static_cast<uint8_t>(((x / 40) + (y / 30) * 3) % colors);
    return p;
}

// ---- giflib ----

struct Gif_spec {
    int width = 1, height = 1;
    int colors = 16;    // entries of the colour table (a power of two, 2..256)
    bool gif89 = false; // signature GIF89a (no extension block is written)
    bool interlaced = false;
    bool local_table = false;        // the table is the image's own, there is no global one
    Bytes pixels;                    // width * height indices, top row first
    std::vector<GifColorType> table; // empty: a table of grey levels
};

inline int write_to_bytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

inline Bytes giflib_encode(const Gif_spec& s) {
    Bytes out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, write_to_bytes, &err);
    std::vector<GifColorType> table = s.table;
    if (table.empty())
        for (int k = 0; k < s.colors; ++k) {
            auto v = static_cast<GifByteType>(k * 255 / (s.colors > 1 ? s.colors - 1 : 1));
            table.push_back({v, static_cast<GifByteType>(255 - v), v});
        }
    ColorMapObject* map = GifMakeMapObject(s.colors, table.data());
    EGifSetGifVersion(gif, s.gif89);
    EGifPutScreenDesc(gif, s.width, s.height, 8, 0, s.local_table ? nullptr : map);
    EGifPutImageDesc(gif, 0, 0, s.width, s.height, s.interlaced, s.local_table ? map : nullptr);
    Bytes row(static_cast<size_t>(s.width));
    auto put_row = [&](int y) {
        std::memcpy(row.data(), s.pixels.data() + static_cast<size_t>(y) * s.width, row.size());
        EGifPutLine(gif, row.data(), s.width);
    };
    if (s.interlaced) {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < s.height; y += step[pass])
                put_row(y);
    } else {
        for (int y = 0; y < s.height; ++y)
            put_row(y);
    }
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

struct Read_cursor {
    const Bytes* bytes;
    size_t at = 0;
};

inline int read_from_bytes(GifFileType* gif, GifByteType* to, int n) {
    auto* c = static_cast<Read_cursor*>(gif->UserData);
    size_t left = c->bytes->size() - c->at;
    size_t take = static_cast<size_t>(n) < left ? static_cast<size_t>(n) : left;
    std::memcpy(to, c->bytes->data() + c->at, take);
    c->at += take;
    return static_cast<int>(take);
}

// The first image of a file as giflib decodes it (rows in picture order).
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    int left = 0, top = 0;
    bool interlaced = false;
    int code_size = 0;
    Bytes pixels;
    std::vector<GifColorType> table; // the image's local table, else the global one
    int images = 0;
    std::vector<GifImageDesc> later; // descriptors of the images after the first
};

inline Decoded giflib_decode(const Bytes& bytes) {
    Decoded d;
    Read_cursor cursor{&bytes};
    int err = 0;
    GifFileType* gif = DGifOpen(&cursor, read_from_bytes, &err);
    if (gif == nullptr) return d;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& im = gif->SavedImages[0];
        d.ok = true;
        d.width = im.ImageDesc.Width;
        d.height = im.ImageDesc.Height;
        d.left = im.ImageDesc.Left;
        d.top = im.ImageDesc.Top;
        d.interlaced = im.ImageDesc.Interlace;
        d.pixels.assign(im.RasterBits, im.RasterBits + static_cast<size_t>(d.width) * d.height);
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        if (map) d.table.assign(map->Colors, map->Colors + map->ColorCount);
        d.images = gif->ImageCount;
        for (int k = 1; k < gif->ImageCount; ++k)
            d.later.push_back(gif->SavedImages[k].ImageDesc);
    }
    DGifCloseFile(gif, &err);
    return d;
}

// ---- the program's reader and writer on memory ----

inline void start() {
    Reset_program_state();
    platform_testing::start_graphics("vga");
}

// Reads the file from memory into the chart grid as the open command does once the file
// is open (FUNCTION 11 as a chart file): 0, or the number of the message it would show.
inline int load_bytes(const Bytes& bytes, int FUNCTION = 10) {
    chart::Byte_source src(bytes);
    return load_chart_source(src, FUNCTION);
}

// The picture extent of the grid, row by row.
inline Bytes grid_picture() {
    Bytes p;
    for (int j = start_j; j <= end_j; ++j) {
        Find_row(j);
        p.insert(p.end(), this_row + start_i, this_row + end_i + 1);
    }
    return p;
}

// Puts pixels into the grid as opening a w x h picture places them, the palette and the
// settings left as they are.
inline void put_picture(int w, int h, const Bytes& pixels) {
    chart::Chart c = Take_chart_snapshot(With_stitches::no).chart;
    c.width = w;
    c.height = h;
    c.stitches = pixels;
    const Bytes file = chart::write_chart(c, chart::File_kind::picture);
    const chart::Thread_key key = thread_key;
    load_bytes(file, 10);
    thread_key = key;
}

inline Bytes save_to_memory(int TYPE) {
    Bytes out;
    {
        chart::Byte_sink sink(out);
        write_chart_image(&sink, TYPE);
    }
    return out;
}

// The file without the extension blocks that stand before its first image.
inline Bytes strip_extensions(const Bytes& in) {
    size_t p = 13;
    if (in[10] & 0x80) p += 3u * (2u << (in[10] & 7));
    Bytes out(in.begin(), in.begin() + static_cast<long>(p));
    while (p < in.size() && in[p] == 0x21) {
        p += 2;
        while (p < in.size() && in[p] != 0)
            p += in[p] + 1u;
        ++p;
    }
    out.insert(out.end(), in.begin() + static_cast<long>(p), in.end());
    return out;
}

inline Bytes read_bytes(const std::string& path) {
    Bytes b;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return b;
    int c;
    while ((c = std::fgetc(f)) != EOF)
        b.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return b;
}

} // namespace gif_fixtures
