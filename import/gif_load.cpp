#include "import/gif_load.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <tuple>
#include <vips/vips8>

#include "chart/decoder.h"
#include "import/vips_pixels.h"

namespace import {

namespace {

using vips::VImage;

// Lets unique_ptr close the giflib handle on every return path. The close error is dropped, since
// the file is only read and a deleter has nowhere to report it.
struct Close_gif {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using Gif = std::unique_ptr<GifFileType, Close_gif>;

// The frame is composed in memory whole: screens beyond this many pixels are refused.
constexpr double most_screen_pixels = 1e8;
// The image pixels decoded for one frame, together: more is refused before decoding, so
// that many large images (or one far larger than its screen) cannot keep the decoder
// at work for minutes. Rows of an image below the screen are skipped, not decoded.
constexpr double most_decoded_pixels = 1e8;

Error failure(Error_code code) {
    return Error{code};
}

// A picture or screen of width x height refused, with the most that is accepted.
Error size_failure(Error_code code, long width, long height, double limit = 0) {
    Error e{code};
    e.width = width;
    e.height = height;
    e.limit = limit;
    return e;
}

// The bytes are in memory: giflib's open and read failures mean that they end early.
Error gif_failure(int error) {
    switch (error) {
    case D_GIF_ERR_OPEN_FAILED:
    case D_GIF_ERR_NOT_READABLE:
    case D_GIF_ERR_READ_FAILED:
    case D_GIF_ERR_NO_SCRN_DSCR:
    case D_GIF_ERR_NO_IMAG_DSCR:
        return failure(Error_code::gif_ends_early);
    case D_GIF_ERR_NOT_ENOUGH_MEM:
        return failure(Error_code::gif_no_memory);
    case D_GIF_ERR_NO_COLOR_MAP:
        return failure(Error_code::gif_no_colour_table);
    case D_GIF_ERR_DATA_TOO_BIG:
    case D_GIF_ERR_IMAGE_DEFECT:
        return failure(Error_code::gif_bad_image_data);
    default:
        return failure(Error_code::gif_unreadable);
    }
}

// The file's bytes, read by giflib from memory so that the place it stops at is known.
struct Source {
    std::span<const uint8_t> bytes;
    // Never passes bytes.size(), because read_source advances it by no more than what is left; the
    // subtraction there relies on this.
    size_t at = 0;
};

// The read callback given to DGifOpen, whose first argument comes back as UserData. A short count
// tells giflib that the data has ended: with 10 bytes, at 8 and length 4, it copies 2, returns 2
// and leaves at on 10.
int read_source(GifFileType* gif, GifByteType* out, int length) {
    auto* source = static_cast<Source*>(gif->UserData);
    size_t n =
        std::min(static_cast<size_t>(std::max(length, 0)), source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

// giflib reads LZW code sizes up to 8; the format allows up to 11 (codes of 12 bits), and
// libvips' loader reads those.
constexpr int most_code_size = 11;

Result<Rgba_frame> load_by_vips(std::span<const uint8_t> bytes, const GifImageDesc& first,
                                const Rgba_frame& screen, double decoded) {
    try {
        VImage image =
            VImage::new_from_buffer(bytes.data(), bytes.size(), "",
                                    VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        // libvips draws on a canvas as large as the screen and every image's extent: a few
        // bytes can ask for gigabytes, refused as a screen that large would be.
        if (static_cast<double>(image.width()) * image.height() > most_screen_pixels)
            return size_failure(Error_code::gif_screen_too_large, image.width(), image.height(),
                                most_screen_pixels);
        // It decodes the whole of the image, off the screen too: within the budget, and
        // no larger than a few screens.
        const double pixels = static_cast<double>(first.Width) * first.Height;
        const double most =
            std::min(most_decoded_pixels - decoded, 4.0 * screen.width * screen.height);
        if (pixels > most)
            return size_failure(Error_code::gif_too_many_pixels, first.Width, first.Height, most);
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        if (!image.has_alpha()) image = image.bandjoin(255);
        Rgba_frame frame{image.width(), image.height(),
                         pixels_of<uint8_t>(image.cast(VIPS_FORMAT_UCHAR))};
        if (frame.rgba.size() != static_cast<size_t>(frame.width) * frame.height * 4)
            return failure(Error_code::gif_unreadable);
        return frame;
    } catch (const vips::VError& e) {
        std::string why = e.what();
        Error error = failure(Error_code::gif_damaged);
        error.detail = why.substr(0, why.find('\n'));
        return error;
    }
}

Result<std::pair<int, int>> screen_of(const GifFileType& gif) {
    int w = gif.SWidth, h = gif.SHeight;
    if (w <= 0 || h <= 0) return size_failure(Error_code::gif_no_pixels, w, h);
    if (static_cast<double>(w) * h > most_screen_pixels)
        return size_failure(Error_code::gif_screen_too_large, w, h, most_screen_pixels);
    return std::pair{w, h};
}

// Rows of an image in the order its data gives them (an interlaced image's in the passes
// the chart library's decoder knows).
std::vector<int> row_order(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(height);
    for (int n = 0; n < height; ++n)
        rows.push_back(interlaced ? chart::interlaced_row(n, height) : n);
    return rows;
}

// Reads the blocks of an extension; a graphic control block is kept in gcb.
std::optional<Error> read_extension(GifFileType* gif, GraphicsControlBlock& gcb, bool& have_gcb) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return gif_failure(gif->Error);
    if (code == PLAINTEXT_EXT_FUNC_CODE) return failure(Error_code::gif_plain_text);
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_ERROR)
            return failure(Error_code::gif_short_control_block);
        have_gcb = true;
    }
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return gif_failure(gif->Error);
    return std::nullopt;
}

} // namespace

bool is_gif(std::span<const uint8_t> head) {
    static constexpr uint8_t gif87[] = {'G', 'I', 'F', '8', '7', 'a'};
    static constexpr uint8_t gif89[] = {'G', 'I', 'F', '8', '9', 'a'};
    if (head.size() < 6) return false;
    return std::equal(gif87, gif87 + 6, head.begin()) || std::equal(gif89, gif89 + 6, head.begin());
}

Result<std::pair<int, int>> gif_screen_size(std::span<const uint8_t> bytes) {
    Source source{bytes};
    int error = 0;
    Gif gif(DGifOpen(&source, read_source, &error));
    if (!gif) return gif_failure(error);
    return screen_of(*gif);
}

Result<Rgba_frame> load_gif_first_frame(std::span<const uint8_t> bytes) {
    Source source{bytes};
    int error = 0;
    Gif gif(DGifOpen(&source, read_source, &error));
    if (!gif) return gif_failure(error);
    auto screen = screen_of(*gif);
    if (auto* e = std::get_if<Error>(&screen)) return *e;
    Rgba_frame frame;
    std::tie(frame.width, frame.height) = std::get<std::pair<int, int>>(screen);
    // The background is transparent: a viewer shows what lies behind the picture.
    frame.rgba.assign(static_cast<size_t>(frame.width) * frame.height * 4, 0);

    GraphicsControlBlock gcb{};
    bool have_gcb = false;
    double decoded = 0; // image pixels decoded so far
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif_failure(gif->Error);
        if (type == TERMINATE_RECORD_TYPE) return frame;
        if (type == EXTENSION_RECORD_TYPE) {
            if (auto bad = read_extension(gif.get(), gcb, have_gcb)) return *bad;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) return failure(Error_code::gif_unknown_block);

        const bool described = DGifGetImageDesc(gif.get()) != GIF_ERROR;
        const GifImageDesc& image = gif->Image;
        // An image without pixels adds nothing, and such files often give no data for it:
        // the frame is complete as it stands.
        if (image.Width <= 0 || image.Height <= 0) return frame;
        if (!described) {
            // The code size is the last byte giflib read.
            int code_size = source.at > 0 ? source.bytes[source.at - 1] : 0;
            if (gif->Error == D_GIF_ERR_READ_FAILED && code_size > 8) {
                if (code_size <= most_code_size) return load_by_vips(bytes, image, frame, decoded);
                Error e = failure(Error_code::gif_code_size);
                e.found = code_size;
                e.limit = most_code_size;
                return e;
            }
            return gif_failure(gif->Error);
        }
        const ColorMapObject* colours = image.ColorMap ? image.ColorMap : gif->SColorMap;
        if (colours == nullptr) return failure(Error_code::gif_no_colour_table);
        const int transparent = have_gcb ? gcb.TransparentColor : NO_TRANSPARENT_COLOR;
        const int disposal = have_gcb ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
        std::vector<uint8_t> before;
        if (disposal == DISPOSE_PREVIOUS) before = frame.rgba;

        // Rows wholly below the screen are never decoded when the rows come in order; the
        // data of an interlaced image must be decoded through to its last pass.
        const int on_screen =
            static_cast<int>(std::clamp<long>(long{frame.width} - image.Left, 0, image.Width));
        const long rows_needed =
            image.Interlace  ? image.Height
            : on_screen == 0 ? 0
                             : std::clamp<long>(long{frame.height} - image.Top, 0, image.Height);
        decoded += static_cast<double>(image.Width) * rows_needed;
        if (decoded > most_decoded_pixels)
            return size_failure(Error_code::gif_too_many_pixels, image.Width, image.Height,
                                most_decoded_pixels);
        // The part of each row on the screen is decoded one pixel at a time, so that data
        // ending early is known to the pixel; the rest of the row in one call.
        std::vector<GifPixelType> beyond(static_cast<size_t>(image.Width - on_screen));
        bool data_ended = false;
        long rows_done = 0;
        for (int y : row_order(image.Height, image.Interlace)) {
            if (!image.Interlace && rows_done == rows_needed) {
                // The rest of the data, below the screen, passed over undecoded.
                // Data that breaks off there ends the frame, as it does on the screen.
                GifByteType* block = nullptr;
                do
                    data_ended = DGifGetCodeNext(gif.get(), &block) == GIF_ERROR;
                while (!data_ended && block != nullptr);
                break;
            }
            ++rows_done;
            const long sy = long{image.Top} + y;
            for (int x = 0; x < on_screen && !data_ended; ++x) {
                GifPixelType index = 0;
                if (DGifGetLine(gif.get(), &index, 1) == GIF_ERROR) {
                    // Data that ends before the image is full leaves the rest unpainted.
                    if (gif->Error != D_GIF_ERR_EOF_TOO_SOON) return gif_failure(gif->Error);
                    data_ended = true;
                    break;
                }
                if (index == transparent) continue;
                if (index >= colours->ColorCount) return failure(Error_code::gif_colour_index);
                if (sy >= frame.height) continue;
                const long sx = long{image.Left} + x;
                const GifColorType& c = colours->Colors[index];
                uint8_t* p = &frame.rgba[4 * (static_cast<size_t>(sy) * frame.width + sx)];
                p[0] = c.Red;
                p[1] = c.Green;
                p[2] = c.Blue;
                p[3] = 255;
            }
            if (!data_ended && !beyond.empty() &&
                DGifGetLine(gif.get(), beyond.data(), static_cast<int>(beyond.size())) ==
                    GIF_ERROR) {
                if (gif->Error != D_GIF_ERR_EOF_TOO_SOON) return gif_failure(gif->Error);
                data_ended = true;
            }
            if (data_ended) break;
        }
        // The first frame ends with an image that is followed by a delay (or when the data
        // breaks off: what follows cannot be read).
        if (data_ended || (have_gcb && gcb.DelayTime > 0)) return frame;
        if (disposal == DISPOSE_BACKGROUND) {
            for (long y = image.Top;
                 y < std::min<long>(frame.height, long{image.Top} + image.Height); ++y)
                for (long x = image.Left;
                     x < std::min<long>(frame.width, long{image.Left} + image.Width); ++x)
                    std::fill_n(&frame.rgba[4 * (static_cast<size_t>(y) * frame.width + x)], 4, 0);
        } else if (disposal == DISPOSE_PREVIOUS) {
            frame.rgba = std::move(before);
        }
        have_gcb = false;
    }
}

} // namespace import
