// The colour reduction, as small steps over a picture in CIELAB: a histogram of its
// colours, a seed palette by median cut, k-means refinement with CIEDE2000 assignment
// (free colours, or every centre a real thread of a range), the mapping of each stitch to
// a palette colour (nearest, or Floyd-Steinberg in CIELAB), and the cleaning of confetti.
#pragma once

#include <cstdint>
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

// Index of the palette colour nearest to c by CIEDE2000 (the first of equals); hint, when
// it is an index of the palette, is a likely answer to try first.
int nearest(const Lab& c, std::span<const Lab> palette, int hint = -1);

// k-means from the seeds: each colour to its nearest centre by CIEDE2000, each centre to
// where the total CIEDE2000 of its colours is least (a Weiszfeld step: their mean, each
// weighted by the inverse of its difference); a centre left without colours moves to the
// colour worst served. Stops when no assignment changes or after max_rounds.
std::vector<Lab> refine_free(std::span<const Weighted_colour> histogram, std::vector<Lab> centres,
                             int max_rounds = 16);

// The same refinement with every centre one of the threads (their CIELAB colours): the
// seeds go to their nearest unused threads; in each round each colour goes to its nearest
// chosen thread and each cluster takes, among the threads nearest its mean and its own, the
// one with the least total CIEDE2000 to its colours. Gives distinct thread indices, the
// most used first; fewer than the seeds when clusters come together.
std::vector<int> refine_on_threads(std::span<const Weighted_colour> histogram,
                                   std::span<const Lab> seeds, std::span<const Lab> threads,
                                   int max_rounds = 16);

// Each pixel's palette index, -1 where keep is 0: the nearest colour.
std::vector<int> map_nearest(std::span<const Lab> pixels, std::span<const uint8_t> keep,
                             std::span<const Lab> palette);
// The same with Floyd-Steinberg error diffusion in CIELAB, left to right on every row; the
// error reaches only kept pixels.
std::vector<int> map_dithered(int width, int height, std::span<const Lab> pixels,
                              std::span<const uint8_t> keep, std::span<const Lab> palette);

// Merges every island (stitches of one colour joined side by side) of fewer than min_size
// stitches into the neighbouring colour most like its own, until none is left that has a
// neighbour; -1 stitches are empty and stay so. min_size 1 or less changes nothing.
void clean_confetti(int width, int height, std::vector<int>& map, std::span<const Lab> palette,
                    int min_size);

} // namespace import
