#include "import/picture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gmodule.h>
#include <memory>
#include <optional>
#include <string_view>
#include <vips/vips8>

#include "import/gif_load.h"
#include "import/parallel.h"
#include "import/vips_pixels.h"

namespace import {

namespace {

using vips::VImage;

Error failure(Error_code code, const std::string& path) {
    Error e{code};
    e.path = path;
    return e;
}

// The first line of libvips' error text without the name of the operation that set it.
std::string vips_reason(const vips::VError& e) {
    std::string text = e.what();
    text = text.substr(0, text.find('\n'));
    size_t colon = text.find(": ");
    if (colon != std::string::npos && colon < 40) text = text.substr(colon + 2);
    return text;
}

// Why libvips cannot load a file.
Error load_failure(const vips::VError& e, const std::string& path) {
    std::string why = vips_reason(e);
    if (why.find("not a known file format") != std::string::npos)
        return failure(Error_code::unknown_format, path);
    // libvips refuses a header beyond its limits without a reason of its own.
    if (why.empty()) return failure(Error_code::refused_by_libvips, path);
    Error error = failure(Error_code::damaged, path);
    error.detail = why;
    return error;
}

// A result of a reader of bytes, its error naming the file they came from.
template <class T> Result<T> with_path(Result<T> result, const std::string& path) {
    if (auto* e = std::get_if<Error>(&result)) e->path = path;
    return result;
}

// ---- what is read ----

// The loaders of the formats the converter reads (GIF goes through giflib; libvips' GIF
// loader only reads the code sizes giflib does not). Every other loader is blocked when
// libvips starts: SVG, PDF and the ImageMagick formats reach into other files and
// programs, and none of them makes a picture worth a chart that these do not.
constexpr const char* ALLOWED_LOADERS[] = {"VipsForeignLoadPng",  "VipsForeignLoadJpeg",
                                           "VipsForeignLoadWebp", "VipsForeignLoadTiff",
                                           "VipsForeignLoadHeif", "VipsForeignLoadNsgif"};

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The name of a format libvips has a loader for, from the loader's class name (and for the
// ImageMagick loader, which reads many, from the file's first bytes or its extension).
std::string format_name(std::string_view loader, const Input_file& file) {
    static const std::pair<const char*, const char*> names[] = {
        {"Svg", "SVG"},         {"Pdf", "PDF"},
        {"Fits", "FITS"},       {"Mat", "Matlab"},
        {"Openexr", "OpenEXR"}, {"Ppm", "PPM"},
        {"Csv", "CSV"},         {"Matrix", "vips matrix"},
        {"Rad", "Radiance"},    {"Jp2k", "JPEG 2000"},
        {"Jxl", "JPEG XL"},     {"Vips", "vips"},
        {"Analyze", "Analyze"}, {"Openslide", "slide"},
    };
    std::string_view kind = loader;
    if (starts_with(kind, "VipsForeignLoad")) kind.remove_prefix(15);
    if (!starts_with(kind, "Magick")) {
        for (const auto& [prefix, name] : names)
            if (starts_with(kind, prefix)) return name;
        return std::string(kind);
    }
    const std::span<const uint8_t> head = file.head();
    const std::string_view first(reinterpret_cast<const char*>(head.data()), head.size());
    if (starts_with(first, "BM")) return "BMP";
    if (starts_with(first, "/* XPM */")) return "XPM";
    if (starts_with(first, "<")) return "XML";
    if (!first.empty() && first[0] == 0x0A) return "PCX";
    std::string extension = std::filesystem::path(file.path()).extension().string();
    if (extension.size() > 1) {
        extension.erase(0, 1);
        for (char& c : extension)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return extension;
    }
    return "ImageMagick";
}

// The loader libvips would take for the file, or null.
const char* loader_for(const Input_file& file, std::span<const uint8_t> bytes) {
    vips::VSource source = vips::VSource::new_from_memory(bytes.data(), bytes.size());
    const char* found = vips_foreign_find_load_source(source.get_source());
    if (found == nullptr) {
        vips_error_clear();
        found = vips_foreign_find_load(file.path().c_str());
    }
    return found;
}

void block_loaders() {
    // Only the loaders of the formats we read; none that libvips counts as unsafe.
    vips_block_untrusted_set(TRUE);
    vips_operation_block_set("VipsForeignLoad", TRUE);
    for (const char* allowed : ALLOWED_LOADERS)
        vips_operation_block_set(allowed, FALSE);
}

// Every optional module of libvips, loaded once, so that a file none of the built-in
// loaders knows can still be told by name; their loaders stay blocked.
void load_every_module() {
    static const bool loaded = [] {
        GDir* dir = g_dir_open(GIFCHT_VIPS_MODULE_DIR, 0, nullptr);
        if (dir == nullptr) return false;
        while (const gchar* name = g_dir_read_name(dir)) {
            if (!g_str_has_suffix(name, ".so")) continue;
            gchar* path = g_build_filename(GIFCHT_VIPS_MODULE_DIR, name, nullptr);
            if (GModule* module = g_module_open(path, G_MODULE_BIND_LAZY))
                g_module_make_resident(module);
            g_free(path);
        }
        g_dir_close(dir);
        block_loaders();
        return true;
    }();
    (void)loaded;
}

// A file of a format that is not read, told by name, before any loader sees its content.
std::optional<Error> check_format(const Input_file& file, std::span<const uint8_t> bytes) {
    const char* found = loader_for(file, bytes);
    if (found == nullptr) {
        vips_error_clear();
        load_every_module();
        found = loader_for(file, bytes);
    }
    if (found == nullptr) {
        vips_error_clear();
        return failure(Error_code::unknown_format, file.path());
    }
    for (const char* allowed : ALLOWED_LOADERS)
        if (starts_with(found, allowed)) return std::nullopt;
    Error e = failure(Error_code::format_not_read, file.path());
    e.detail = format_name(found, file);
    return e;
}

// ---- how large ----

// Pictures past these many pixels are refused from their header, before any is decoded:
// a chart has at most 640 x 480 stitches, and a larger picture would only cost time and
// memory. A baseline JPEG is decoded at an eighth of its size, so a phone's 200 megapixel
// photo is taken on; a progressive JPEG keeps every coefficient in memory (two bytes a
// sample) and the other formats decode every pixel at full size.
constexpr double MOST_PIXELS = 100e6;
constexpr double MOST_BASELINE_JPEG_PIXELS = 400e6;

std::optional<Error> check_pixels(const std::string& loader, bool progressive, int w, int h,
                                  const std::string& path) {
    const bool jpeg = starts_with(loader, "jpegload");
    const double most = jpeg && !progressive ? MOST_BASELINE_JPEG_PIXELS : MOST_PIXELS;
    if (static_cast<double>(w) * h <= most) return std::nullopt;
    static const std::pair<const char*, const char*> kinds[] = {{"pngload", "a PNG"},
                                                                {"tiffload", "a TIFF"},
                                                                {"webpload", "a WebP"},
                                                                {"heifload", "a HEIF"}};
    Error e = failure(Error_code::too_large, path);
    e.width = w;
    e.height = h;
    e.limit = most;
    e.detail = jpeg ? (progressive ? "a progressive JPEG" : "a baseline JPEG") : "a picture";
    for (const auto& [prefix, kind] : kinds)
        if (starts_with(loader, prefix)) e.detail = kind;
    return e;
}

vips::VOption* load_options() {
    return VImage::option()
        ->set("access", VIPS_ACCESS_SEQUENTIAL)
        ->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
}

// The picture from the file's bytes in memory, as many times as it is opened, so that it
// is read from disc once. The few loaders that read only files by name (FITS, Analyze,
// raw, ...) are given its name.
VImage open_image(const Input_file& file, std::span<const uint8_t> bytes, vips::VOption* options) {
    vips::VSource source = vips::VSource::new_from_memory(bytes.data(), bytes.size());
    if (vips_foreign_find_load_source(source.get_source()) != nullptr)
        return VImage::new_from_source(source, "", options);
    vips_error_clear();
    return VImage::new_from_file(file.path().c_str(), options);
}

bool turns_sideways(const VImage& image) {
    if (image.get_typeof(VIPS_META_ORIENTATION) == 0) return false;
    int orientation = image.get_int(VIPS_META_ORIENTATION);
    return orientation >= 5 && orientation <= 8;
}

std::string loader_of(const VImage& image) {
    if (image.get_typeof(VIPS_META_LOADER) == 0) return {};
    return image.get_string(VIPS_META_LOADER);
}

// The picture's header (nothing decoded yet) when it is of a format that is read and not
// past what a chart needs.
std::variant<VImage, Error> checked_header(const Input_file& file, std::span<const uint8_t> bytes) {
    if (auto bad = check_format(file, bytes)) return *bad;
    VImage header = open_image(file, bytes, load_options());
    const bool progressive =
        header.get_typeof("interlaced") != 0 && header.get_int("interlaced") != 0;
    if (auto bad = check_pixels(loader_of(header), progressive, header.width(), header.height(),
                                file.path()))
        return *bad;
    return header;
}

// Opens the picture with the loader's own reduction where it has one (JPEG by 2, 4 or 8,
// WebP by any factor), leaving at least twice the chart's size for the last step.
VImage open_shrunk(const Input_file& file, std::span<const uint8_t> bytes, int width, int height) {
    const VImage header = open_image(file, bytes, load_options());
    bool sideways = turns_sideways(header);
    double w = sideways ? header.height() : header.width();
    double h = sideways ? header.width() : header.height();
    double room = std::min(w / (2.0 * width), h / (2.0 * height));
    std::string loader = loader_of(header);
    if (loader.rfind("jpegload", 0) == 0 && room >= 2) {
        int shrink = room >= 8 ? 8 : room >= 4 ? 4 : 2;
        return open_image(file, bytes, load_options()->set("shrink", shrink));
    }
    if (loader.rfind("webpload", 0) == 0 && room > 1)
        return open_image(file, bytes, load_options()->set("scale", 1.0 / room));
    return header;
}

// The picture's colours in sRGB (or grey) with any embedded profile or CMYK converted.
VImage to_srgb_space(VImage image) {
    bool cmyk = image.interpretation() == VIPS_INTERPRETATION_CMYK;
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0 || cmyk) {
        vips::VOption* options = VImage::option()->set("embedded", true);
        if (cmyk) options->set("input_profile", "cmyk");
        if (image.format() == VIPS_FORMAT_USHORT) options->set("depth", 16);
        image = image.icc_transform("srgb", options);
    }
    return image;
}

// Alpha 0..1 of a picture with an alpha band, its colour bands apart.
struct Split {
    VImage colour, alpha;
    bool has_alpha = false;
};

Split split_alpha(const VImage& image) {
    Split s{image, VImage(), false};
    if (!image.has_alpha()) return s;
    int n = image.bands();
    double max_alpha = image.format() == VIPS_FORMAT_USHORT ? 65535.0 : 255.0;
    if (image.format() == VIPS_FORMAT_FLOAT || image.format() == VIPS_FORMAT_DOUBLE)
        max_alpha = image.interpretation() == VIPS_INTERPRETATION_scRGB ? 1.0 : 255.0;
    s.colour = image.extract_band(0, VImage::option()->set("n", n - 1));
    s.alpha = (image[n - 1].cast(VIPS_FORMAT_FLOAT) / max_alpha);
    s.has_alpha = true;
    return s;
}

// Exactly width x height: resize may miss by a pixel through rounding.
VImage exact_size(const VImage& image, int width, int height) {
    VImage out = image;
    if (out.width() > width || out.height() > height)
        out = out.crop(0, 0, std::min(out.width(), width), std::min(out.height(), height));
    if (out.width() < width || out.height() < height)
        out = out.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
    return out;
}

// A composed GIF frame as an sRGB image with alpha, reading the frame's memory: the frame
// must outlive every use of the image.
VImage gif_image(const Rgba_frame& frame) {
    return VImage::new_from_memory(const_cast<uint8_t*>(frame.rgba.data()), frame.rgba.size(),
                                   frame.width, frame.height, 4, VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

} // namespace

void start_vips(const char* program) {
    // Once for the process, whoever asks first.
    static const bool started = [program] {
        // libvips loads every optional module of its own folder as it starts (PDF, OpenSlide,
        // JPEG XL, ImageMagick, HEIF), which costs more than reading a photograph; the
        // formats we read are built in but HEIF, whose module is loaded when a file needs
        // it, and the others only to name a format no built-in loader knows. libvips looks for its modules under $VIPSHOME when that is set, so for the
        // start it points at a folder that has none.
        const char* home = std::getenv("VIPSHOME");
        const std::optional<std::string> own_home =
            home ? std::optional<std::string>(home) : std::nullopt;
        setenv("VIPSHOME", "/nonexistent/gifcht-no-vips-modules", 1);
        const int status = VIPS_INIT(program);
        if (own_home)
            setenv("VIPSHOME", own_home->c_str(), 1);
        else
            unsetenv("VIPSHOME");
        if (status != 0) vips_error_exit("cannot start libvips");
        vips_concurrency_set(static_cast<int>(usable_cores()));
        block_loaders();
        // libvips' warnings (damaged tiles, short files) would go to stderr beside our own
        // one line; with fail_on set the loaders report the same trouble as an error.
        g_log_set_handler(
            "VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
            [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
        return true;
    }();
    (void)started;
}

void load_heif_support() {
    static const bool loaded = [] {
        // The module registers its loaders as it is opened, and must stay.
        GModule* module = g_module_open(GIFCHT_VIPS_MODULE_DIR "/vips-heif.so", G_MODULE_BIND_LAZY);
        if (module == nullptr) return false;
        g_module_make_resident(module);
        block_loaders(); // its loader is one of those allowed, now that it exists
        return true;
    }();
    (void)loaded;
}

bool is_heif(std::span<const uint8_t> head) {
    // An ISO media file: a first box of type ftyp (HEIC, HEIF and AVIF pictures).
    static constexpr uint8_t ftyp[] = {'f', 't', 'y', 'p'};
    return head.size() >= 12 && std::equal(ftyp, ftyp + 4, head.begin() + 4);
}

Result<std::pair<int, int>> chart_size(int width, int height, const Size_request& r) {
    const double across = r.gauge.stitches_per_inch, up = r.gauge.rows_per_inch;
    const Size_field stitches_from = r.width_inches > 0 ? Size_field::width : Size_field::stitches;
    const Size_field rows_from = r.height_inches > 0 ? Size_field::height : Size_field::rows;
    long stitches = r.stitches, rows = r.rows;
    if (r.width_inches > 0) stitches = std::lround(r.width_inches * across);
    if (r.height_inches > 0) rows = std::lround(r.height_inches * up);
    auto out_of_range = [](Size_field field, long value, bool makes_rows, int max) {
        Error e{Error_code::size_out_of_range};
        e.field = field;
        e.found = value;
        e.makes_rows = makes_rows;
        e.limit = max;
        return e;
    };
    if (stitches > 0 && (stitches > chart::MAX_WIDTH))
        return out_of_range(stitches_from, stitches, false, chart::MAX_WIDTH);
    if (rows > 0 && rows > chart::MAX_HEIGHT)
        return out_of_range(rows_from, rows, true, chart::MAX_HEIGHT);
    if ((r.width_inches > 0 && stitches < 1))
        return out_of_range(stitches_from, stitches, false, chart::MAX_WIDTH);
    if ((r.height_inches > 0 && rows < 1))
        return out_of_range(rows_from, rows, true, chart::MAX_HEIGHT);

    const double aspect = static_cast<double>(height) / width;
    if (stitches > 0 && rows == 0) {
        rows = std::max(1L, std::lround(stitches * aspect * up / across));
        if (rows > chart::MAX_HEIGHT)
            return out_of_range(stitches_from, rows, true, chart::MAX_HEIGHT);
    } else if (rows > 0 && stitches == 0) {
        stitches = std::max(1L, std::lround(rows / aspect * across / up));
        if (stitches > chart::MAX_WIDTH)
            return out_of_range(rows_from, stitches, false, chart::MAX_WIDTH);
    } else if (stitches == 0 && rows == 0) {
        return default_chart_size(width, height, r.gauge);
    }
    return std::pair{static_cast<int>(stitches), static_cast<int>(rows)};
}

std::pair<int, int> default_chart_size(int width, int height, const chart::Gauge& gauge) {
    const double rows_per_stitch =
        static_cast<double>(height) / width * gauge.rows_per_inch / gauge.stitches_per_inch;
    const auto rows_at = [&](long stitches) {
        return std::clamp(std::lround(stitches * rows_per_stitch), 1L, long{chart::MAX_HEIGHT});
    };
    long stitches = default_stitches_across;
    long rows = rows_at(stitches);
    if (rows > default_stitches_across) {
        rows = default_stitches_across;
        stitches = std::clamp(std::lround(rows / rows_per_stitch), 1L, long{chart::MAX_WIDTH});
    }
    if (width < stitches) {
        stitches = width;
        rows = rows_at(stitches);
    }
    return {static_cast<int>(stitches), static_cast<int>(rows)};
}

Result<std::pair<int, int>> picture_size(const std::string& path) {
    Result<Input_file> file = Input_file::open(path);
    if (auto* e = std::get_if<Error>(&file)) return *e;
    return picture_size(std::get<Input_file>(file));
}

Result<std::pair<int, int>> picture_size(const Input_file& file) {
    const std::string& path = file.path();
    if (is_gif(file.head())) return with_path(gif_screen_size(file.head()), path);
    start_vips("gifcht");
    if (is_heif(file.head())) load_heif_support();
    const Result<std::span<const uint8_t>> bytes = file.bytes();
    if (auto* e = std::get_if<Error>(&bytes)) return *e;
    try {
        auto checked = checked_header(file, std::get<std::span<const uint8_t>>(bytes));
        if (auto* e = std::get_if<Error>(&checked)) return *e;
        const VImage& header = std::get<VImage>(checked);
        bool sideways = turns_sideways(header);
        int w = sideways ? header.height() : header.width();
        int h = sideways ? header.width() : header.height();
        return std::pair{w, h};
    } catch (const vips::VError& e) {
        return load_failure(e, path);
    }
}

Result<Picture> load_picture(const std::string& path, int width, int height) {
    Result<Input_file> file = Input_file::open(path);
    if (auto* e = std::get_if<Error>(&file)) return *e;
    return load_picture(std::get<Input_file>(file), width, height);
}

Result<Picture> load_picture(const Input_file& file, int width, int height) {
    const std::string& path = file.path();
    start_vips("gifcht");
    if (is_heif(file.head())) load_heif_support();
    const Result<std::span<const uint8_t>> read = file.bytes();
    if (auto* e = std::get_if<Error>(&read)) return *e;
    const std::span<const uint8_t> bytes = std::get<std::span<const uint8_t>>(read);
    // GIFs are composed by giflib into the first frame on the screen; libvips reads the rest.
    std::optional<Rgba_frame> gif;
    if (is_gif(file.head())) {
        auto frame = with_path(load_gif_first_frame(bytes), path);
        if (auto* e = std::get_if<Error>(&frame)) return *e;
        gif = std::move(std::get<Rgba_frame>(frame));
    }
    try {
        VImage image;
        if (gif) {
            image = gif_image(*gif);
        } else {
            auto checked = checked_header(file, bytes);
            if (auto* e = std::get_if<Error>(&checked)) return *e;
            image = open_shrunk(file, bytes, width, height).autorot();
        }
        Picture picture;
        picture.width = width;
        picture.height = height;
        picture.source_width = image.width();
        picture.source_height = image.height();

        // The loaders decode while the pixels below are computed, on several threads. A
        // cut-short file fails there, but libvips may drop the failure on the way to us
        // (a condition of ifthenelse, a race between its workers) and hand back zeros: its
        // error buffer still holds the loader's words, so that is where we look.
        vips_error_clear();
        Split parts = split_alpha(to_srgb_space(image));
        VImage linear = parts.colour.colourspace(VIPS_INTERPRETATION_scRGB);
        VImage alpha =
            parts.has_alpha ? parts.alpha : VImage::black(linear.width(), linear.height()) + 1.0;
        // Premultiplied, so that transparent pixels give no colour to their neighbours.
        VImage joined = (linear * alpha).bandjoin(alpha);
        VImage small = exact_size(
            joined.resize(static_cast<double>(width) / joined.width(),
                          VImage::option()
                              ->set("vscale", static_cast<double>(height) / joined.height())
                              ->set("kernel", VIPS_KERNEL_LINEAR)),
            width, height);
        VImage a = small[3];
        VImage colour = small.extract_band(0, VImage::option()->set("n", 3));
        colour = (a > 0)
                     .ifthenelse(colour / a, 0.0)
                     .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_scRGB));
        // Materialise once: both conversions below read it.
        VImage ready = colour.bandjoin(a).cast(VIPS_FORMAT_FLOAT).copy_memory();
        VImage rgb_linear =
            ready.extract_band(0, VImage::option()->set("n", 3))
                .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_scRGB));

        std::vector<float> lab = pixels_of<float>(
            rgb_linear.colourspace(VIPS_INTERPRETATION_LAB).cast(VIPS_FORMAT_FLOAT));
        std::vector<uint8_t> rgb = pixels_of<uint8_t>(
            rgb_linear.colourspace(VIPS_INTERPRETATION_sRGB).cast(VIPS_FORMAT_UCHAR));
        std::vector<float> alphas = pixels_of<float>(ready[3]);

        if (std::string left = vips_error_buffer(); !left.empty())
            return load_failure(vips::VError(left), path);
        size_t n = static_cast<size_t>(width) * height;
        if (lab.size() != 3 * n || rgb.size() != 3 * n || alphas.size() != n)
            return failure(Error_code::not_reduced, path);
        picture.lab.resize(n);
        picture.rgb.resize(n);
        picture.opaque.resize(n);
        for (size_t i = 0; i < n; ++i) {
            picture.lab[i] = {lab[3 * i], lab[3 * i + 1], lab[3 * i + 2]};
            picture.rgb[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
            picture.opaque[i] = alphas[i] >= 0.5f;
        }
        return picture;
    } catch (const vips::VError& e) {
        return load_failure(e, path);
    }
}

} // namespace import
