// chart_quality: the helper of bench/compare_quality.sh and bench/compare_speed.sh.
//
//   chart_quality downscale IN W H OUT.png  the picture at W x H stitches, as the converter
//                                           scales it (linear light), as an sRGB PNG
//   chart_quality palette RANGE OUT.png     every thread of a range, one pixel each
//   chart_quality de00 REFERENCE CHART      the mean CIEDE2000 between two pictures of one
//                                           size, over the pixels opaque in both
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vips/vips8>

#include "import/colour.h"
#include "import/picture.h"
#include "import/threads.h"
#include "import/vips_pixels.h"

namespace {

using vips::VImage;

int fail(const std::string& what) {
    std::fprintf(stderr, "chart_quality: %s\n", what.c_str());
    return 1;
}

void write_rgb(const std::vector<chart::Rgb>& rgb, int w, int h, const char* path) {
    std::vector<uint8_t> bytes;
    for (const chart::Rgb& c : rgb)
        bytes.insert(bytes.end(), {c.r, c.g, c.b});
    VImage::new_from_memory(bytes.data(), bytes.size(), w, h, 3, VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .write_to_file(path);
}

// Lab pixels and opacity of a picture file.
std::pair<std::vector<import::Lab>, std::vector<bool>> lab_of(const char* path, int* w, int* h) {
    VImage image = VImage::new_from_file(path).colourspace(VIPS_INTERPRETATION_sRGB);
    *w = image.width(), *h = image.height();
    std::vector<bool> opaque(static_cast<size_t>(*w) * *h, true);
    if (image.has_alpha()) {
        std::vector<uint8_t> a =
            import::pixels_of<uint8_t>(image[image.bands() - 1].cast(VIPS_FORMAT_UCHAR));
        for (size_t i = 0; i < a.size(); ++i)
            opaque[i] = a[i] >= 128;
        image = image.extract_band(0, VImage::option()->set("n", 3));
    }
    std::vector<float> p = import::pixels_of<float>(
        image.colourspace(VIPS_INTERPRETATION_LAB).cast(VIPS_FORMAT_FLOAT));
    std::vector<import::Lab> out(p.size() / 3);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    return {out, opaque};
}

} // namespace

int main(int argc, char** argv) {
    import::start_vips(argv[0]);
    std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "downscale" && argc == 6) {
            auto loaded = import::load_picture(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
            if (auto* e = std::get_if<import::Error>(&loaded))
                return fail("not loaded: import error " +
                            std::to_string(static_cast<int>(e->code)));
            const auto& p = std::get<import::Picture>(loaded);
            write_rgb(p.rgb, p.width, p.height, argv[5]);
            return 0;
        }
        if (command == "palette" && argc == 4) {
            auto range = import::find_thread_range(argv[2]);
            if (!range) return fail(std::string("no thread range ") + argv[2]);
            std::vector<chart::Rgb> rgb;
            for (const auto& t : range->threads)
                rgb.push_back({t.r, t.g, t.b});
            write_rgb(rgb, static_cast<int>(rgb.size()), 1, argv[3]);
            return 0;
        }
        if (command == "de00" && argc == 4) {
            int w1, h1, w2, h2;
            auto [a, oa] = lab_of(argv[2], &w1, &h1);
            auto [b, ob] = lab_of(argv[3], &w2, &h2);
            if (w1 != w2 || h1 != h2) return fail("the two pictures differ in size");
            double sum = 0;
            long n = 0;
            for (size_t i = 0; i < a.size(); ++i)
                if (oa[i] && ob[i]) sum += import::delta_e_2000(a[i], b[i]), ++n;
            std::printf("%.3f\n", n ? sum / n : 0.0);
            return 0;
        }
    } catch (const vips::VError& e) {
        return fail(e.what());
    }
    return fail("usage: chart_quality downscale IN W H OUT | palette RANGE OUT | de00 A B");
}
