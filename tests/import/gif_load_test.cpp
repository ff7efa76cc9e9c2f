// The first frame of GIF files made here with giflib's writer (an independent encoder):
// images drawn in turn on the screen, with their disposal and transparency, up to the
// first delay; and files cut short or ending their data early.
#include "import/gif_load.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "import/picture.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Image {
    int left, top, width, height;
    std::string pixels;       // one of "krgb" (the table's indices 0..3) per pixel
    std::optional<int> delay; // a graphic control block with this delay, when given
    int disposal;
    int transparent;
    Image(int left, int top, int width, int height, std::string pixels,
          std::optional<int> delay = std::nullopt, int disposal = DISPOSAL_UNSPECIFIED,
          int transparent = NO_TRANSPARENT_COLOR)
        : left(left), top(top), width(width), height(height), pixels(std::move(pixels)),
          delay(delay), disposal(disposal), transparent(transparent) {}
};

int put_bytes(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A 2 x 2 screen whose colour table is black, red, green, blue, with these images.
Bytes make_gif(const std::vector<Image>& images) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, put_bytes, &error);
    GifColorType table[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    ColorMapObject* map = GifMakeMapObject(4, table);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 2, 2, 8, 0, map);
    for (const Image& image : images) {
        if (image.delay || image.transparent != NO_TRANSPARENT_COLOR) {
            GraphicsControlBlock gcb{image.disposal, false, image.delay.value_or(0),
                                     image.transparent};
            GifByteType block[4];
            EGifGCBToExtension(&gcb, block);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
        }
        EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, false, nullptr);
        std::vector<GifPixelType> line(image.width);
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x)
                line[x] = static_cast<GifPixelType>(
                    std::string("krgb").find(image.pixels[y * image.width + x]));
            EGifPutLine(gif, line.data(), image.width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// The frame as one of "krgb" per pixel, "." where it has none (or "?" for another colour).
std::string shown(const import::Rgba_frame& frame) {
    std::string out;
    for (size_t i = 0; i < frame.rgba.size(); i += 4) {
        const uint8_t* p = &frame.rgba[i];
        if (p[3] == 0) {
            out += '.';
            continue;
        }
        const char* names = "krgb";
        const uint8_t colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        char c = '?';
        for (int k = 0; k < 4; ++k)
            if (p[3] == 255 && std::memcmp(p, colours[k], 3) == 0) c = names[k];
        out += c;
    }
    return out;
}

struct Frame_case {
    const char* name;
    std::vector<Image> images;
    const char* expected; // the 2 x 2 frame, rows from the top
};

TEST(GifLoad, FirstFrameComposedOnTheScreen) {
    const Frame_case cases[] = {
        {"an image kept (no disposal) under the next",
         {{0, 0, 2, 2, "rrrr", 0, DISPOSE_DO_NOT}, {1, 1, 1, 1, "g", 10}},
         "rrrg"},
        {"an image disposed to the background: transparent under the next",
         {{0, 0, 2, 2, "rrrr", 0, DISPOSE_BACKGROUND}, {1, 1, 1, 1, "g", 10}},
         "...g"},
        {"an image disposed to what was before it",
         {{0, 0, 2, 2, "bbbb"}, {0, 0, 2, 2, "rrrr", 0, DISPOSE_PREVIOUS}, {1, 1, 1, 1, "g", 10}},
         "bbbg"},
        {"images without a graphic control block combine",
         {{0, 0, 1, 1, "r"}, {1, 0, 1, 1, "g"}, {0, 1, 1, 1, "b"}},
         "rgb."},
        {"a transparent index shows the image beneath",
         {{0, 0, 2, 2, "rrrr"}, {0, 0, 2, 2, "kgkk", 10, DISPOSAL_UNSPECIFIED, 0}},
         "rgrr"},
        {"the frame ends with the first image followed by a delay",
         {{0, 0, 1, 1, "r", 10}, {0, 0, 2, 2, "gggg", 10}},
         "r..."},
        {"an image partly off the screen is cut at its edge", {{1, 1, 2, 2, "rgbk"}}, "...r"},
        {"rows below the screen are passed over, and the next image read",
         {{0, 0, 2, 4, "rgbkgggg"}, {1, 1, 1, 1, "g"}},
         "rgbg"},
        {"an image wholly beside the screen is passed over",
         {{2, 0, 2, 2, "rrrr"}, {0, 0, 1, 1, "g"}},
         "g..."},
        {"columns past the right edge, then the next row", {{1, 0, 3, 2, "rgbgbr"}}, ".r.g"},
    };
    for (const Frame_case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = import::load_gif_first_frame(make_gif(c.images));
        ASSERT_TRUE(std::holds_alternative<import::Rgba_frame>(frame))
            << "error " << static_cast<int>(std::get<import::Error>(frame).code);
        EXPECT_EQ(shown(std::get<import::Rgba_frame>(frame)), c.expected);
    }
}

TEST(GifLoad, DataEndingEarlyLeavesTheRestTransparent) {
    // A 2 x 1 image whose codes (3 bits: clear, colour 1, end) stop after one pixel.
    Bytes gif = {'G',  'I', 'F',  '8',  '9', 'a', 2, 0,   1, 0, 0x81, 0,   0, // screen, 4 colours
                 0,    0,   0,    255,  0,   0,   0, 255, 0, 0, 0,    255, // black red green blue
                 0x2c, 0,   0,    0,    0,   2,   0, 1,   0, 0,            // the image
                 2,    2,   0x4c, 0x01, 0,   0x3b};
    auto frame = import::load_gif_first_frame(gif);
    ASSERT_TRUE(std::holds_alternative<import::Rgba_frame>(frame))
        << "error " << static_cast<int>(std::get<import::Error>(frame).code);
    EXPECT_EQ(shown(std::get<import::Rgba_frame>(frame)), "r.");
}

TEST(GifLoad, FileCutShort) {
    Bytes whole = make_gif({{0, 0, 2, 2, "rgbk", 10}, {0, 0, 2, 2, "gggg", 10}});
    // Cut inside the first image: refused with one line.
    size_t first_image_end = make_gif({{0, 0, 2, 2, "rgbk", 10}}).size() - 1; // no trailer
    for (size_t cut : {size_t{20}, first_image_end - 3}) {
        SCOPED_TRACE(cut);
        auto frame = import::load_gif_first_frame(Bytes(whole.begin(), whole.begin() + cut));
        ASSERT_TRUE(std::holds_alternative<import::Error>(frame));
        EXPECT_EQ(std::get<import::Error>(frame).code, import::Error_code::gif_ends_early);
    }
    // Cut after the first frame: the frame is whole, and is what the file gives.
    auto frame = import::load_gif_first_frame(Bytes(whole.begin(), whole.end() - 4));
    ASSERT_TRUE(std::holds_alternative<import::Rgba_frame>(frame))
        << "error " << static_cast<int>(std::get<import::Error>(frame).code);
    EXPECT_EQ(shown(std::get<import::Rgba_frame>(frame)), "rgbk");
}

// A 1 x 1 screen with an image far off it, in codes of a size giflib does not read, so
// that libvips reads it: libvips would draw it on a canvas reaching to the image's far
// corner, 32824 x 18090 pixels (2.4 GB). Refused as a screen that large is, before any
// pixel is drawn.
TEST(GifLoad, AnImageFarOffTheScreenIsRefusedBeforeItIsDrawn) {
    import::start_vips("test");
    const Bytes gif = {'G',  'I',  'F',  '8',  '7',  'a',  1, 0, 1, 0, 0xf0, 0, 0xfc, // screen
                       0xff, 0,    0,    0x25, 0x5b, 0x0d,                            // 2 colours
                       0x2c, 0x00, 0x47, 0x49, 0x46,        // image at 18176, 17993
                       0x38, 0x39, 0x61, 0x00, 0x00,        // of 14648 x 97
                       0x0a, 0x02, 0x4c, 0x01, 0x00, 0x3b}; // code size 10, data, end
    auto frame = import::load_gif_first_frame(gif);
    ASSERT_TRUE(std::holds_alternative<import::Error>(frame));
    const import::Error& e = std::get<import::Error>(frame);
    EXPECT_EQ(e.code, import::Error_code::gif_screen_too_large);
    EXPECT_EQ(e.width, 18176 + 14648);
    EXPECT_EQ(e.height, 17993 + 97);
}

TEST(GifLoad, RecognisedByContent) {
    EXPECT_TRUE(import::is_gif(make_gif({{0, 0, 2, 2, "rgbk"}})));
    EXPECT_TRUE(import::is_gif(Bytes{'G', 'I', 'F', '8', '7', 'a'}));
    EXPECT_FALSE(import::is_gif(Bytes{'G', 'I', 'F', '9', '0', 'a'}));
    EXPECT_FALSE(import::is_gif(Bytes{'G', 'I', 'F'}));
}

} // namespace
