/*
 * Turns a chart into file contents: PNG and GIF bytes, and CSV text for the thread key and the
 * bobbins. Each function reads the chart and returns its whole result, leaving files to the
 * caller. The stitch counts decide which symbols the key lists and in what order; the amounts of
 * thread and yarn come from the pattern module's own functions.
 */
#include "convert/outputs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <vips/vips8>

#include "chart/codec.h"
#include "chart/picture_colours.h"
#include "import/picture.h"
#include "chart/symbols.h"
#include "import/screen_colours.h"
#include "pattern/colourwork.h"
#include "pattern/pattern.h"

namespace convert {

namespace {

std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        // Doubles each quote inside a quoted field: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string hex(const chart::Rgb& c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

} // namespace

std::vector<long> stitch_counts(const chart::Chart& chart) {
    // One entry more than there are symbols, so a stitch value is its own index; values above
    // SYMBOLS are not counted.
    std::vector<long> counts(chart::SYMBOLS + 1, 0);
    for (uint8_t s : chart.stitches)
        if (s <= chart::SYMBOLS) ++counts[s];
    return counts;
}

std::vector<uint8_t> png_bytes(const chart::Chart& chart) {
    // All zeros is a transparent pixel, so the loop can pass over empty stitches. It writes at 4 *
    // i, so the chart must hold no more than width * height stitches.
    std::vector<uint8_t> rgba(static_cast<size_t>(chart.width) * chart.height * 4, 0);
    for (size_t i = 0; i < chart.stitches.size(); ++i) {
        int s = chart.stitches[i];
        if (s == 0 || s > chart::SYMBOLS) continue;
        chart::Rgb c = chart::symbol_rgb(chart, s);
        rgba[4 * i] = c.r, rgba[4 * i + 1] = c.g, rgba[4 * i + 2] = c.b, rgba[4 * i + 3] = 255;
    }
    import::start_vips("gifcht-convert");
    // new_from_memory does not copy the pixels, so rgba must outlive image.
    vips::VImage image =
        vips::VImage::new_from_memory(rgba.data(), rgba.size(), chart.width, chart.height, 4,
                                      VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    void* data = nullptr;
    size_t size = 0;
    image.write_to_buffer(".png", &data, &size, vips::VImage::option()->set("strip", true));
    // libvips allocates the buffer through GLib, so g_free must release it, after the bytes are
    // copied out.
    std::unique_ptr<void, decltype(&g_free)> owner(data, g_free);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

std::vector<uint8_t> picture_file_bytes(const chart::Chart& chart) {
    // CIEDE2000, each colour taken to CIELAB once.
    std::map<uint32_t, import::Lab> lab_of;
    auto lab = [&](chart::Rgb c) {
        // Packs the channels into one key: 1, 2, 3 gives 0x010203.
        const uint32_t key = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
        auto found = lab_of.find(key);
        if (found == lab_of.end())
            found = lab_of.emplace(key, import::lab_from_srgb(std::vector{c})[0]).first;
        return found->second;
    };
    const chart::Chart picture = chart::picture_of(
        chart, [&](chart::Rgb a, chart::Rgb b) { return import::delta_e_2000(lab(a), lab(b)); });
    return chart::write_chart(picture, chart::File_kind::picture, {.full_color_table = true});
}

std::string csv_text(const chart::Chart& chart) {
    std::vector<long> counts = stitch_counts(chart);
    std::vector<int> used;
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (counts[k] > 0) used.push_back(k);
    // Stable, so symbols with equal counts stay in index order.
    std::stable_sort(used.begin(), used.end(), [&](int x, int y) { return counts[x] > counts[y]; });
    // The amounts as the pattern's key has them: each thread's strands and whole skeins at
    // the fabric count, or for knitting with a yarn per stitch the metres of yarn.
    const chart::Pattern_settings& p = chart.pattern;
    const bool knitted = p.knitting != chart::Knitting::none;
    const bool yarn = p.yarn_per_stitch_cm.has_value();
    const double fabric = p.fabric_count.value_or(chart.gauge.stitches_per_inch);
    // Part stitches add to the amounts only; the stitches column shows the plain count.
    std::vector<double> part_stitches(chart::SYMBOLS + 1, 0.0);
    for (const pattern::Key_line& l : pattern::key_lines(chart))
        part_stitches[static_cast<size_t>(l.symbol)] = l.part_stitches;
    // Gives the last two columns, so each branch must yield exactly one comma. With a yarn per
    // stitch the strands are left empty, as in ",12.5"; knitting without one leaves both empty.
    const auto amounts = [&](int k) -> std::string {
        const double stitches = static_cast<double>(counts[k]) + part_stitches[k];
        if (yarn) {
            char metres[32];
            std::snprintf(metres, sizeof metres, "%.1f",
                          pattern::yarn_metres_for(stitches, *p.yarn_per_stitch_cm));
            return std::string(",") + metres;
        }
        if (knitted) return ",";
        // A strand count of the thread's own, above 0, replaces the chart's: own 3 over 2 gives 3,
        // own 0 gives 2.
        const int own = chart.extras.strands[static_cast<size_t>(k)];
        const int strands = own > 0 ? own : p.strands;
        return std::to_string(strands) + "," +
               std::to_string(pattern::whole_skeins(stitches, fabric, strands));
    };
    std::string out = std::string("symbol,index,brand,code,name,rgb,stitches,strands,") +
                      (yarn ? "yarn_m" : "skeins") + "\n";
    for (int k : used) {
        chart::Thread t;
        // A symbol without a key entry gets only its colour; owned_threads refuses a line with an
        // empty code.
        if (chart.key[k])
            t = *chart.key[k];
        else
            t.rgb = chart::symbol_rgb(chart, k);
        out += csv_field(chart::symbol_utf8(k)) + "," + std::to_string(k) + "," +
               csv_field(t.brand) + "," + csv_field(t.code) + "," + csv_field(t.name) + "," +
               hex(t.rgb) + "," + std::to_string(counts[k]) + "," + amounts(k) + "\n";
    }
    return out;
}

std::string bobbin_csv_lines(const chart::Chart& chart) {
    const chart::Pattern_settings& settings = chart.pattern;
    if (settings.colourwork.kind != chart::Colourwork_kind::intarsia) return "";
    const std::optional<double> yarn_per_stitch_cm = settings.yarn_per_stitch_cm;
    std::string out = "bobbin,symbol,index,stitches,first_row,last_row,yarn_m\n";
    for (const chart::Bobbin& b :
         chart::bobbins(chart, settings.knitting == chart::Knitting::round)) {
        std::string yarn;
        if (yarn_per_stitch_cm) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.2f",
                          pattern::bobbin_yarn_metres(b.stitches, *yarn_per_stitch_cm));
            yarn = buf;
        }
        // Turns rows counted down from 0 at the top into rows counted up from 1 at the bottom: at
        // height 50, bottom_row 49 gives first_row 1 and top_row 0 gives last_row 50.
        out += std::to_string(b.number) + "," + csv_field(chart::symbol_utf8(b.symbol)) + "," +
               std::to_string(b.symbol) + "," + std::to_string(b.stitches) + "," +
               std::to_string(chart.height - b.bottom_row) + "," +
               std::to_string(chart.height - b.top_row) + "," + yarn + "\n";
    }
    return out;
}

} // namespace convert
