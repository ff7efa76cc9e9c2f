/*
 * Turns a picture into a chart through palette indices: the kept stitches give a histogram, the
 * histogram a palette, and each stitch an index into it, or -1 when empty. Only at the end do the
 * indices become symbols, handed out by how often each colour is used, with the key and the screen
 * colours filled in by the same ranking. The palette's Lab values serve the matching and its
 * threads the key, so both lists must stay in the same order. Errors come from opening or loading
 * the file; the reduction itself returns a chart, even if a blank one.
 */
#include "import/make_chart.h"

#include <algorithm>
#include <numeric>

#include "import/intarsia.h"
#include "import/reduce.h"
#include "import/screen_colours.h"
#include "import/stranded.h"
#include "import/symbol_choice.h"

namespace import {

namespace {

// The stitches that carry a colour: opaque, and not of the background colour.
std::vector<uint8_t> kept_stitches(const Picture& picture, const Reduce_options& options) {
    // A copy, so the picture's own opacity is left as it was; stitches are only ever taken out of
    // it.
    std::vector<uint8_t> keep = picture.opaque;
    if (options.empty) {
        Lab empty = lab_from_srgb(std::vector<chart::Rgb>{*options.empty})[0];
        for (size_t i = 0; i < keep.size(); ++i)
            if (keep[i] && delta_e_2000(picture.lab[i], empty) <= empty_colour_tolerance)
                keep[i] = 0;
    }
    return keep;
}

// Entry i of both lists is the same colour.
struct Palette {
    std::vector<Lab> lab;
    std::vector<chart::Thread> threads;
};

// The threads of the range to choose among: those given, or all.
std::vector<int> candidate_threads(const Thread_range& range, const std::vector<int>& only) {
    // An empty list means no restriction, not an empty choice. The indices given must be valid in
    // range.threads.
    if (!only.empty()) return only;
    std::vector<int> all(range.threads.size());
    std::iota(all.begin(), all.end(), 0);
    return all;
}

Palette thread_palette(std::span<const Weighted_colour> histogram, int colours,
                       const Thread_range& range, const std::vector<int>& only) {
    std::vector<int> candidates = candidate_threads(range, only);
    std::vector<chart::Rgb> rgb;
    for (int t : candidates)
        rgb.push_back({range.threads[t].r, range.threads[t].g, range.threads[t].b});
    std::vector<Lab> labs = lab_from_srgb(rgb);
    Palette p;
    // k counts within the candidates, not the range: with only = {4, 9}, k = 1 is thread 9 of the
    // range, while labs and rgb are indexed by k itself.
    for (int k : best_thread_set(histogram, labs, colours)) {
        const Thread_colour& thread = range.threads[candidates[k]];
        p.lab.push_back(labs[k]);
        p.threads.push_back({std::string(range.brand), thread.code, thread.name, rgb[k]});
    }
    return p;
}

Palette free_palette(std::span<const Weighted_colour> histogram, std::vector<Lab> seeds) {
    std::vector<Lab> centres = refine_free(histogram, std::move(seeds));
    // The key holds 8-bit sRGB, so the stitches are matched against exactly that colour.
    std::vector<chart::Rgb> rgb = srgb_from_lab(centres);
    Palette p;
    p.lab = lab_from_srgb(rgb);
    // A free colour is no real thread, so its key entry has empty texts and just the colour.
    for (const chart::Rgb& c : rgb)
        p.threads.push_back({"", "", "", c});
    return p;
}

// Each stitch's palette index (-1 for an empty stitch).
template <class Step>
std::vector<int> place_stitches(const Picture& picture, std::span<const uint8_t> keep,
                                std::span<const Lab> palette, const Reduce_options& options,
                                const Step& step) {
    const chart::Colourwork& work = options.colourwork;
    if (work.kind == chart::Colourwork_kind::stranded) {
        step("placing the stitches row by row");
        return map_stranded(picture.width, picture.height, picture.lab, keep, palette,
                            {work.per_row, work.max_run, options.round});
    }
    step("placing the stitches");
    std::vector<int> map =
        options.dither ? map_dithered(picture.width, picture.height, picture.lab, keep, palette)
                       : map_nearest(picture.lab, keep, palette);
    step("cleaning confetti");
    // This pass and the merge below both change map in place, each with its own threshold:
    // options.clean here, work.min_area there.
    clean_confetti(picture.width, picture.height, map, palette, options.clean, picture.lab);
    if (work.kind == chart::Colourwork_kind::intarsia) {
        step("merging the small areas");
        merge_small_areas(picture.width, picture.height, map, palette, work.min_area);
    }
    return map;
}

} // namespace

chart::Chart make_chart(const Picture& picture, const Reduce_options& options,
                        const Progress& progress) {
    // Calling an empty std::function throws, so every step goes through this test.
    auto step = [&](std::string_view name) {
        if (progress) progress(name);
    };
    chart::Chart out;
    out.width = picture.width;
    out.height = picture.height;
    // Symbol 0 is an empty stitch, so the chart starts out blank. The cast comes before the
    // product to keep it out of int.
    out.stitches.assign(static_cast<size_t>(picture.width) * picture.height, 0);
    out.gauge = options.gauge;
    out.pattern.colourwork = options.colourwork; // the rules it keeps, for its pattern
    out.lines = options.lines;
    // Symbols 1 to 14 get colours 1 to 14 and symbol 15 starts again at 1. Those given to a colour
    // below are overwritten; the rest keep these.
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        out.symbol_colors[k] = static_cast<uint8_t>(1 + (k - 1) % 14); // the start-up colours

    std::vector<uint8_t> keep = kept_stitches(picture, options);
    step("gathering the colours");
    std::vector<Weighted_colour> histogram = lab_histogram(picture.lab, keep);
    // Without a colour to choose from, the blank chart goes back with its size, gauge and lines
    // set.
    if (histogram.empty()) return out;
    step("choosing the colours");
    Palette palette =
        options.threads
            ? thread_palette(histogram, options.colours, *options.threads, options.only_threads)
            : free_palette(histogram, medoid_seeds(histogram, options.colours));
    std::vector<int> map = place_stitches(picture, keep, palette.lab, options, step);

    // The colours in use, the most used first, and a symbol each.
    std::vector<long> used(palette.lab.size(), 0);
    // Counted after placing and cleaning, as a palette colour may have no stitch left by then.
    for (int c : map)
        if (c >= 0) ++used[c];
    std::vector<size_t> order(palette.lab.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stable, so colours used equally often keep their palette order: counts 5, 9, 5 give the
    // order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return used[x] > used[y]; });
    // Unused colours sort last, so skipping them cuts only the end of order, and shown[rank] is
    // the colour order[rank]. The symbol loop below relies on this.
    std::vector<Lab> shown;
    for (size_t c : order)
        if (used[c] > 0) shown.push_back(palette.lab[c]);
    Screen_colours screen = choose_screen_colours(shown);
    out.palette = screen.palette;

    // From palette index to symbol. An unused colour keeps 0, which is not read, as no stitch in
    // map has its index.
    std::vector<uint8_t> symbol_of(palette.lab.size(), 0);
    const std::vector<int>& symbols = symbol_order();
    for (size_t rank = 0; rank < shown.size(); ++rank) {
        size_t c = order[rank];
        int k = symbols[rank];
        symbol_of[c] = static_cast<uint8_t>(k);
        out.key[k] = palette.threads[c];
        out.symbol_colors[k] = screen.entry_of[rank];
    }
    for (size_t i = 0; i < map.size(); ++i)
        out.stitches[i] = map[i] >= 0 ? symbol_of[map[i]] : 0;
    return out;
}

Result<chart::Chart> chart_from_picture(const Input_file& file, int width, int height,
                                        const Reduce_options& options, const Progress& progress) {
    // Reported here directly, since the step helper exists only inside make_chart.
    if (progress) progress("scaling the picture");
    Result<Picture> picture = load_picture(file, width, height);
    if (auto* e = std::get_if<Error>(&picture)) return *e;
    return make_chart(std::get<Picture>(picture), options, progress);
}

Result<chart::Chart> chart_from_picture(const std::string& path, int width, int height,
                                        const Reduce_options& options, const Progress& progress) {
    Result<Input_file> file = Input_file::open(path);
    if (auto* e = std::get_if<Error>(&file)) return *e;
    return chart_from_picture(std::get<Input_file>(file), width, height, options, progress);
}

} // namespace import
