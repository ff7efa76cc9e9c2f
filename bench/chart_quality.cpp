// chart_quality: the helper of bench/compare_quality.sh and bench/compare_speed.sh.
//
//   chart_quality downscale IN W H OUT.png  the picture at W x H stitches, as the converter
//                                           scales it (linear light), as an sRGB PNG
//   chart_quality palette RANGE OUT.png     every thread of a range, one pixel each
//   chart_quality de00 REFERENCE CHART      the mean CIEDE2000 between two pictures of one
//                                           size, over the pixels opaque in both
//   chart_quality blurred-de00 REF CHART    the same with both seen slightly blurred: a
//                                           Gaussian of one stitch in linear light
//   chart_quality best-set RANGE N REF OUT.png
//                                           the yardstick: the best set of N threads for
//                                           REF's own pixels (no histogram cells), a greedy
//                                           choice then one-for-one swaps, every pixel
//                                           its nearest thread of the set
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vips/vips8>

#include "import/colour.h"
#include "import/picture.h"
#include "import/reduce.h"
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

// The picture blurred by a Gaussian of one pixel in linear light, as an sRGB PNG beside it.
std::string blurred(const char* path, const std::string& out) {
    VImage image = VImage::new_from_file(path).colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.has_alpha()) image = image.flatten();
    image.colourspace(VIPS_INTERPRETATION_scRGB)
        .gaussblur(1.0, VImage::option()->set("precision", VIPS_PRECISION_FLOAT))
        .colourspace(VIPS_INTERPRETATION_sRGB)
        .cast(VIPS_FORMAT_UCHAR)
        .write_to_file(out.c_str());
    return out;
}

double mean_de00(const char* reference, const char* chart, bool* same_size) {
    int w1, h1, w2, h2;
    auto [a, oa] = lab_of(reference, &w1, &h1);
    auto [b, ob] = lab_of(chart, &w2, &h2);
    *same_size = w1 == w2 && h1 == h2;
    double sum = 0;
    long n = 0;
    for (size_t i = 0; *same_size && i < a.size(); ++i)
        if (oa[i] && ob[i]) sum += import::delta_e_2000(a[i], b[i]), ++n;
    return n ? sum / n : 0.0;
}

int best_set(const char* range_id, int n, const char* reference, const char* out) {
    auto range = import::find_thread_range(range_id);
    if (!range) return fail(std::string("no thread range ") + range_id);
    std::vector<chart::Rgb> rgb;
    for (const auto& t : range->threads)
        rgb.push_back({t.r, t.g, t.b});
    std::vector<import::Lab> threads = import::lab_from_srgb(rgb);
    int w, h;
    auto [pixels, opaque] = lab_of(reference, &w, &h);
    // Every distinct pixel colour once, weighed by how many pixels have it.
    std::map<std::tuple<float, float, float>, double> count;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (opaque[i]) count[{pixels[i].L, pixels[i].a, pixels[i].b}] += 1;
    std::vector<import::Weighted_colour> histogram;
    for (const auto& [lab, weight] : count)
        histogram.push_back({{std::get<0>(lab), std::get<1>(lab), std::get<2>(lab)}, weight});
    const import::Distance_table table(histogram, threads);
    auto chosen = import::swap_refine(table, histogram, import::greedy_choice(table, histogram, n));
    std::vector<import::Lab> set;
    for (int t : chosen)
        set.push_back(threads[t]);
    std::vector<chart::Rgb> picture(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        picture[i] = rgb[chosen[import::nearest(pixels[i], set)]];
    write_rgb(picture, w, h, out);
    return 0;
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
        if ((command == "de00" || command == "blurred-de00") && argc == 4) {
            std::string reference = argv[2], chart = argv[3];
            if (command == "blurred-de00") {
                reference = blurred(argv[2], std::string(argv[3]) + ".ref-blur.png");
                chart = blurred(argv[3], std::string(argv[3]) + ".blur.png");
            }
            bool same_size = false;
            double mean = mean_de00(reference.c_str(), chart.c_str(), &same_size);
            if (!same_size) return fail("the two pictures differ in size");
            std::printf("%.3f\n", mean);
            return 0;
        }
        if (command == "best-set" && argc == 6)
            return best_set(argv[2], std::atoi(argv[3]), argv[4], argv[5]);
    } catch (const vips::VError& e) {
        return fail(e.what());
    }
    return fail("usage: chart_quality downscale IN W H OUT | palette RANGE OUT | de00 A B | "
                "blurred-de00 A B | best-set RANGE N REF OUT");
}
