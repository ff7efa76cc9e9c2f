// The colour reduction, as small steps over a picture in CIELAB: a histogram of its
// colours, a seed palette by median cut and k-means refinement with CIEDE2000 assignment
// for free colours, a search for the best set of threads of a range, the mapping of each
// stitch to a palette colour (nearest, or Floyd-Steinberg), and the cleaning of confetti.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "import/colour.h"

namespace import {

// One colour of the histogram: the mean of the pixels that fall in its cell and how many
// they are.
struct Weighted_colour {
    Lab lab;
    double weight = 0;
};

// The picture's colours, the pixels whose keep flag is 0 left out, gathered in cells of
// one CIELAB unit on each axis.
std::vector<Weighted_colour> lab_histogram(std::span<const Lab> pixels,
                                           std::span<const uint8_t> keep);

// At most n colours by median cut: the box with the largest weighted spread is split at the
// weighted median of its longest axis until there are n boxes or none can be split; each
// box gives its weighted mean.
std::vector<Lab> median_cut(std::span<const Weighted_colour> histogram, int n);

// At most n seeds for free colours: the best set of n among the histogram's own colours
// (gathered in coarser cells), by the same greedy choice and swaps as for threads.
std::vector<Lab> medoid_seeds(std::span<const Weighted_colour> histogram, int n);

// Index of the palette colour nearest to c by CIEDE2000 (the first of equals); hint, when
// it is an index of the palette, is a likely answer to try first.
int nearest(const Lab& c, std::span<const Lab> palette, int hint = -1);

// The same answer as nearest() for many colours against one palette, quicker for a large
// one: the palette in order of lightness, each search measuring only the colours near
// enough in lightness whose quick bound from below (delta_e_2000_floor) cannot rule them
// out; hint, a palette index, is tried first.
class Nearest_colour {
  public:
    explicit Nearest_colour(std::span<const Lab> palette);
    int operator()(const Lab& c, int hint = -1) const;

  private:
    std::vector<Lab> palette_;
    std::vector<int> by_lightness_; // palette indices, the darkest first
    // Their lightness, a, b and chroma, in that order.
    std::vector<float> lightness_, a_, b_, chroma_f_;
    std::vector<double> chroma_;
};

// k-means from the seeds: each colour to its nearest centre by CIEDE2000, each centre to
// where the total CIEDE2000 of its colours is least (a Weiszfeld step: their mean, each
// weighted by the inverse of its difference); a centre left without colours moves to the
// colour worst served. Stops when no assignment changes or after max_rounds.
std::vector<Lab> refine_free(std::span<const Weighted_colour> histogram, std::vector<Lab> centres,
                             int max_rounds = 16);

// The colours of a histogram gathered again in cells of cell_size CIELAB units (a
// multiple of one), until there are at most max_colours: the same weights, fewer colours,
// for searches that look at every colour many times.
std::vector<Weighted_colour> coarser_histogram(std::span<const Weighted_colour> histogram,
                                               size_t max_colours);

// The CIEDE2000 of every histogram colour to every candidate colour, for the searches that
// follow, which read it many times. An entry is measured when a search first needs its
// exact value; until then it holds a bound from below (delta_e_2000_floor), which is all a
// search needs where that is plainly above what it compares the entry with. Entries are
// measured in place by the const members: two threads may do so at once only for
// different entries.
class Distance_table {
  public:
    // Every entry's bound, computed in parallel.
    Distance_table(std::span<const Weighted_colour> histogram, std::span<const Lab> candidates);
    // Differences given candidate by candidate (colour i, candidate t at t * colours + i),
    // every entry measured.
    Distance_table(size_t colours, size_t candidates, std::vector<float> differences);

    size_t colours = 0, candidates = 0;

    // The difference of colour i to candidate t.
    float at(size_t i, size_t t) const {
        const size_t k = t * colours + i;
        return measured_[k] ? d_[k] : measure(k);
    }
    bool measured(size_t i, size_t t) const { return measured_[t * colours + i] != 0; }
    // Candidate t's entries as they stand: the difference where measured, else a bound from
    // below.
    const float* column(size_t t) const { return d_.get() + t * colours; }
    // Measures, in parallel, each entry of the candidates ts that stands at or below
    // limit[i] (every entry when limit is empty): then each entry left unmeasured is
    // above its limit, as its difference is.
    void measure_up_to(std::span<const size_t> ts, std::span<const float> limit) const;

  private:
    float measure(size_t k) const;

    std::vector<Lab> colour_, candidate_;
    std::vector<double> colour_chroma_, candidate_chroma_;
    // Left uninitialised until filled, on every core, as the table is made.
    std::unique_ptr<float[]> d_;
    std::unique_ptr<uint8_t[]> measured_;
};

// The weighted total of the histogram's differences, every colour to its nearest chosen
// candidate.
double total_difference(const Distance_table& table, std::span<const Weighted_colour> histogram,
                        std::span<const int> chosen);

// At most n candidates chosen one at a time, each the one that lowers the weighted total
// most with the others chosen before it (the lowest index among equals); stops early when
// no candidate lowers it.
std::vector<int> greedy_choice(const Distance_table& table,
                               std::span<const Weighted_colour> histogram, int n);

// The chosen candidates improved by swaps of one chosen for one not chosen, each taken as
// soon as it lowers the weighted total, until no swap lowers it.
std::vector<int> swap_refine(const Distance_table& table,
                             std::span<const Weighted_colour> histogram, std::vector<int> chosen);

// The best set of at most n threads (their CIELAB colours) for the histogram, every colour
// taking its nearest thread of the set: a greedy choice, then swaps until none lowers the
// total. Distinct thread indices, the most used first; those no colour takes are dropped.
std::vector<int> best_thread_set(std::span<const Weighted_colour> histogram,
                                 std::span<const Lab> threads, int n);

// Each pixel's palette index, -1 where keep is 0: the nearest colour.
std::vector<int> map_nearest(std::span<const Lab> pixels, std::span<const uint8_t> keep,
                             std::span<const Lab> palette);
// The same with Floyd-Steinberg error diffusion in linear-light RGB, each row the other way
// from the one before: each pixel, with the error carried to it, takes the colour nearest by
// CIEDE2000, and 85% of what it misses goes on to its neighbours. The error reaches only
// kept pixels.
std::vector<int> map_dithered(int width, int height, std::span<const Lab> pixels,
                              std::span<const uint8_t> keep, std::span<const Lab> palette);

// Merges every island (stitches of one colour joined side by side) of fewer than min_size
// stitches into a neighbouring colour, until none is left that has a neighbour: given the
// picture's pixels, the neighbouring colour nearest to the island's own pixels (the least
// total CIEDE2000), else the one most like the island's colour. -1 stitches are empty and
// stay so. min_size 1 or less changes nothing.
void clean_confetti(int width, int height, std::vector<int>& map, std::span<const Lab> palette,
                    int min_size, std::span<const Lab> pixels = {});

} // namespace import
