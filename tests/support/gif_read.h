// Reading GIF files back with giflib, as an independent reader of what the program
// writes. Only for the test programs that link giflib.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace test_support {

// The first image of a GIF file: its size, colour indices and signature.
struct Gif {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // row by row
    std::string signature;
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Each row as text, a character per stitch: 0-9 then a, b, ... for the colour index.
    std::vector<std::string> rows() const {
        std::vector<std::string> r;
        for (int y = 0; y < height; ++y) {
            std::string s;
            for (int x = 0; x < width; ++x)
                s += static_cast<char>(at(x, y) < 10 ? '0' + at(x, y) : 'a' + at(x, y) - 10);
            r.push_back(s);
        }
        return r;
    }
};

// Reads the file with giflib; a file giflib cannot read is a test failure.
inline Gif read_gif(const std::string& path) {
    Gif g;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "giflib cannot open " << path << ": " << GifErrorString(error);
        return g;
    }
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        const SavedImage& image = gif->SavedImages[0];
        g.width = image.ImageDesc.Width;
        g.height = image.ImageDesc.Height;
        g.pixels.assign(image.RasterBits, image.RasterBits + g.width * g.height);
        g.signature = DGifGetGifVersion(gif);
    } else {
        ADD_FAILURE() << "giflib cannot read " << path << ": " << GifErrorString(gif->Error);
    }
    DGifCloseFile(gif, &error);
    return g;
}

// giflib reading bytes in memory: open with giflib_open(reader), which keeps its place in
// reader; close with DGifCloseFile. Null when giflib cannot open them.
struct Memory_reader {
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};
inline int read_memory(GifFileType* gif, GifByteType* to, int n) {
    auto* reader = static_cast<Memory_reader*>(gif->UserData);
    const size_t take =
        std::min<size_t>(static_cast<size_t>(n), reader->bytes->size() - reader->at);
    std::memcpy(to, reader->bytes->data() + reader->at, take);
    reader->at += take;
    return static_cast<int>(take);
}
inline GifFileType* giflib_open(Memory_reader& reader) {
    int error = 0;
    return DGifOpen(&reader, read_memory, &error);
}

} // namespace test_support
