/*
 * Reduces a picture's CIELAB colours to a small palette and gives each stitch an index into it.
 * Kept pixels are gathered into a weighted histogram, median cut draws seed colours from it, and
 * these are refined either as free centres or by settling each on one of the given threads. Pixels
 * are then mapped to the palette, plainly or with their error diffused, and small islands are
 * merged into a colour beside them. A map entry is a position in the palette, with -1 for an empty
 * stitch, so the clean-up needs the same palette in the same order as the mapping. Parallel loops
 * write only by index and totals are added up in one thread, which keeps the result independent of
 * the number of threads.
 */
#include "import/reduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "import/parallel.h"

namespace import {

namespace {

// Histogram cells are this many CIELAB units on each side: fine enough that the cell means
// seed and refine as the pixels themselves would, coarse enough to keep k-means quick.
constexpr float cell_size = 1.0f;

float axis(const Lab& c, int k) {
    return k == 0 ? c.L : k == 1 ? c.a : c.b;
}

// A running weighted sum of colours. It is kept in double and rounded to float only in the mean,
// so that adding many pixels loses little.
struct Sums {
    double L = 0, a = 0, b = 0, weight = 0;
    void add(const Lab& c, double w) { L += w * c.L, a += w * c.a, b += w * c.b, weight += w; }
    // Divides by the total weight, so something of positive weight must have been added first; the
    // refining loops test the weight before calling it.
    Lab mean() const {
        return {static_cast<float>(L / weight), static_cast<float>(a / weight),
                static_cast<float>(b / weight)};
    }
};

// Each histogram colour's nearest centre, computed in parallel; the previous owners, when
// given, are tried first.
std::vector<int> assign(std::span<const Weighted_colour> histogram, std::span<const Lab> centres,
                        const std::vector<int>& previous = {}) {
    std::vector<int> owner(histogram.size());
    parallel_for(histogram.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            owner[i] = nearest(histogram[i].lab, centres, previous.empty() ? -1 : previous[i]);
    });
    return owner;
}

// The histogram colour that its centre serves worst (weight times difference).
size_t worst_served(std::span<const Weighted_colour> histogram, std::span<const Lab> centres,
                    const std::vector<int>& owner) {
    size_t worst = 0;
    double worst_cost = -1;
    for (size_t i = 0; i < histogram.size(); ++i) {
        // Weight counts as much as distance: a colour of weight 100 at difference 3 (cost 300)
        // comes before one of weight 2 at difference 50 (cost 100). On a tie the earlier colour
        // stays.
        double cost = histogram[i].weight * delta_e_2000(histogram[i].lab, centres[owner[i]]);
        if (cost > worst_cost) worst_cost = cost, worst = i;
    }
    return worst;
}

// A median-cut box: a range of the index array and its statistics.
struct Box {
    size_t begin, end;
    double spread;    // weighted squared distance of its colours from their mean
    int longest_axis; // the axis of the largest weighted variance
};

// Takes two passes over the box's part of order: the weighted mean, then the weighted squared
// distance from it on each axis. The range must not be empty, or the mean divides by zero.
Box measure(std::span<const Weighted_colour> h, const std::vector<size_t>& order, size_t begin,
            size_t end) {
    Sums s;
    for (size_t i = begin; i < end; ++i)
        s.add(h[order[i]].lab, h[order[i]].weight);
    Lab m = s.mean();
    std::array<double, 3> var{};
    for (size_t i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k) {
            // For example, weight 3 at L 40 and weight 1 at L 80 have their mean at 50 and give 3
            // * 100 + 1 * 900 = 1200 on this axis.
            double d = axis(h[order[i]].lab, k) - axis(m, k);
            var[k] += h[order[i]].weight * d * d;
        }
    int longest = static_cast<int>(std::max_element(var.begin(), var.end()) - var.begin());
    // A lone colour gets a spread of exactly 0, whatever rounding the mean left, so that
    // median_cut never tries to split it.
    return {begin, end, end - begin > 1 ? var[0] + var[1] + var[2] : 0.0, longest};
}

} // namespace

// Sums the kept pixels per cell and returns each occupied cell's mean with its pixel count as
// weight. The mean is of the real pixels, not the cell's middle, so a flat colour comes through
// almost exactly.
std::vector<Weighted_colour> lab_histogram(std::span<const Lab> pixels,
                                           std::span<const uint8_t> keep) {
    std::unordered_map<uint32_t, Sums> cells;
    auto bucket = [](float v, float offset) {
        return static_cast<uint32_t>(std::clamp(std::lround(v / cell_size + offset), 0L, 1023L));
    };
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!keep[i]) continue;
        const Lab& c = pixels[i];
        // Ten bits per axis, with a and b shifted by 512 so that negative values fit. L 50, a 10,
        // b -20 falls in cells 50, 522 and 492. The clamp in bucket keeps a stray value from
        // spilling into the bits of another axis.
        uint32_t key = bucket(c.L, 0) << 20 | bucket(c.a, 512) << 10 | bucket(c.b, 512);
        cells[key].add(c, 1.0);
    }
    std::vector<std::pair<uint32_t, Sums>> sorted(cells.begin(), cells.end());
    // The hash map's order is unspecified. Sorting by key fixes the order of the histogram, on
    // which ties in the later steps depend.
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Weighted_colour> out;
    out.reserve(sorted.size());
    for (const auto& [key, sums] : sorted)
        out.push_back({sums.mean(), sums.weight});
    return out;
}

// Splits the box of the largest spread again and again until there are n boxes, then returns their
// means. The boxes always cover order without gaps or overlaps. Fewer than n colours come back
// when the histogram has fewer to tell apart.
std::vector<Lab> median_cut(std::span<const Weighted_colour> histogram, int n) {
    if (histogram.empty() || n < 1) return {};
    std::vector<size_t> order(histogram.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::vector<Box> boxes{measure(histogram, order, 0, order.size())};
    while (static_cast<int>(boxes.size()) < n) {
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& x, const Box& y) {
            return x.spread < y.spread;
        });
        // No box has anything left to split. Past this line the box holds at least two colours,
        // which the cut below relies on.
        if (widest->spread <= 0) break;
        Box box = *widest;
        int k = box.longest_axis;
        // Only the box's own stretch of order is rearranged, so the ranges of the other boxes
        // still hold the same colours.
        std::sort(order.begin() + box.begin, order.begin() + box.end, [&](size_t x, size_t y) {
            return axis(histogram[x].lab, k) < axis(histogram[y].lab, k);
        });
        double total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += histogram[order[i]].weight;
        // The cut goes where the lower side holds at most half the weight, but each side gets at
        // least one colour. Weights 1, 2, 3, 4 (half is 5) split into 1, 2 and 3, 4; weights 5, 1,
        // 1, 1 split after the first.
        size_t cut = box.begin + 1;
        double below = histogram[order[box.begin]].weight;
        while (cut < box.end - 1 && below + histogram[order[cut]].weight <= total / 2)
            below += histogram[order[cut++]].weight;
        *widest = measure(histogram, order, box.begin, cut);
        // Added only after the lower half is written through widest, because growing the vector
        // may invalidate that iterator.
        boxes.push_back(measure(histogram, order, cut, box.end));
    }
    std::vector<Lab> out;
    for (const Box& box : boxes) {
        Sums s;
        for (size_t i = box.begin; i < box.end; ++i)
            s.add(histogram[order[i]].lab, histogram[order[i]].weight);
        out.push_back(s.mean());
    }
    return out;
}

// The index of the palette colour with the least CIEDE2000 difference, the lowest index on a tie.
// The hint only sets a good first bound so that more colours are skipped; it does not change the
// answer. An empty palette gives 0, which is no valid index, so callers test for that themselves.
int nearest(const Lab& c, std::span<const Lab> palette, int hint) {
    if (palette.empty()) return 0;
    // CIEDE2000 is never less than the lightness difference over the largest S_L (at
    // lightness 0 or 100), so colours far off in lightness need no full difference.
    static const double most_s_L = 1 + 0.015 * 2500 / std::sqrt(20.0 + 2500);
    int best = hint >= 0 && hint < static_cast<int>(palette.size()) ? hint : 0;
    double best_d = delta_e_2000(c, palette[best]);
    for (size_t k = 0; k < palette.size(); ++k) {
        if (static_cast<int>(k) == best) continue;
        // most_s_L is about 1.75, so a lightness gap of 20 means a difference of at least 11.4 and
        // the colour is skipped once the best is 10. The comparison is strict so that a possible
        // tie is still worked out.
        if (std::fabs(c.L - palette[k].L) / most_s_L > best_d) continue;
        double d = delta_e_2000(c, palette[k]);
        if (d < best_d || (d == best_d && static_cast<int>(k) < best))
            best_d = d, best = static_cast<int>(k);
    }
    return best;
}

// Alternates between giving each histogram colour to its nearest centre and moving the centres,
// until the assignment repeats or max_rounds is reached. The number of centres stays the same.
std::vector<Lab> refine_free(std::span<const Weighted_colour> histogram, std::vector<Lab> centres,
                             int max_rounds) {
    if (histogram.empty() || centres.empty()) return centres;
    std::vector<int> owner;
    for (int round = 0; round < max_rounds; ++round) {
        std::vector<int> next = assign(histogram, centres, owner);
        // In the first round owner is empty and so cannot equal next; at least one move is made.
        if (next == owner) break;
        owner = std::move(next);
        // Each centre moves to where its colours' total CIEDE2000 is least: a Weiszfeld
        // step, the mean with each colour weighted by the inverse of its difference.
        std::vector<double> inverse(histogram.size());
        // The floor of 0.5 avoids dividing by zero for a colour lying on its centre and caps the
        // factor at 2. A colour of weight 10 counts as 2.5 at difference 4 and as 20 at difference
        // 0.2.
        parallel_for(histogram.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                inverse[i] = 1.0 / std::max(delta_e_2000(histogram[i].lab, centres[owner[i]]), 0.5);
        });
        std::vector<Sums> sums(centres.size());
        for (size_t i = 0; i < histogram.size(); ++i)
            sums[owner[i]].add(histogram[i].lab, histogram[i].weight * inverse[i]);
        for (size_t k = 0; k < centres.size(); ++k)
            if (sums[k].weight > 0) centres[k] = sums[k].mean();
        for (size_t k = 0; k < centres.size(); ++k)
            if (sums[k].weight == 0) {
                centres[k] = histogram[worst_served(histogram, centres, owner)].lab;
                owner.clear(); // the next round must not stop on an unchanged assignment
            }
    }
    return centres;
}

// Like refine_free, but a centre can only be one of the threads and no two clusters share one.
// Returns indices into threads, heaviest first, leaving out those that no colour is nearest to, so
// there may be fewer than seeds.
std::vector<int> refine_on_threads(std::span<const Weighted_colour> histogram,
                                   std::span<const Lab> seeds, std::span<const Lab> threads,
                                   int max_rounds) {
    if (histogram.empty() || seeds.empty() || threads.empty()) return {};
    constexpr size_t candidates_per_cluster = 8;
    std::vector<uint8_t> used(threads.size(), 0);
    // The unused threads nearest to c, nearest first.
    auto nearest_threads = [&](const Lab& c, size_t count) {
        // Pairs compare by difference and then by index, so equal differences have a fixed order.
        // Threads in use are listed too; callers check used themselves.
        std::vector<std::pair<double, int>> d;
        for (size_t t = 0; t < threads.size(); ++t)
            d.push_back({delta_e_2000(c, threads[t]), static_cast<int>(t)});
        count = std::min(count, d.size());
        std::partial_sort(d.begin(), d.begin() + count, d.end());
        std::vector<int> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(d[i].second);
        return out;
    };
    // Earlier seeds pick first, and a seed whose nearest thread is taken goes on down the list.
    // With 5 seeds and 3 threads the last two find nothing and only 3 clusters remain.
    std::vector<int> chosen;
    for (const Lab& s : seeds)
        for (int t : nearest_threads(s, threads.size()))
            if (!used[t]) {
                used[t] = 1;
                chosen.push_back(t);
                break;
            }

    std::vector<int> owner;
    std::vector<double> weight(chosen.size());
    for (int round = 0; round < max_rounds; ++round) {
        std::vector<Lab> centres;
        for (int t : chosen)
            centres.push_back(threads[t]);
        // Owners are positions in chosen, not thread indices, so the previous round's owners still
        // serve as hints after a cluster has changed its thread.
        std::vector<int> next = assign(histogram, centres, owner);
        if (next == owner) break;
        owner = std::move(next);
        std::vector<Sums> sums(chosen.size());
        for (size_t i = 0; i < histogram.size(); ++i)
            sums[owner[i]].add(histogram[i].lab, histogram[i].weight);
        // Each cluster's candidates: the threads nearest its mean, and its own.
        std::vector<std::vector<int>> candidates(chosen.size());
        for (size_t k = 0; k < chosen.size(); ++k) {
            if (sums[k].weight == 0) continue;
            candidates[k] = nearest_threads(sums[k].mean(), candidates_per_cluster);
            // The cluster's own thread must be on the list so that it can stay where it is. It may
            // appear twice, which does no harm since both entries cost the same.
            candidates[k].push_back(chosen[k]);
        }
        // What each candidate would cost its cluster: every colour's share worked out in
        // parallel, then added up.
        const size_t slots = candidates_per_cluster + 1;
        // One flat row of 9 slots per colour: candidate 3 of colour 2 is at 2 * 9 + 3 = 21.
        std::vector<double> share(histogram.size() * slots, 0.0);
        parallel_for(histogram.size(), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                const std::vector<int>& c = candidates[owner[i]];
                for (size_t j = 0; j < c.size(); ++j)
                    share[i * slots + j] =
                        histogram[i].weight * delta_e_2000(histogram[i].lab, threads[c[j]]);
            }
        });
        std::vector<std::vector<double>> cost(chosen.size());
        for (size_t k = 0; k < chosen.size(); ++k)
            cost[k].assign(candidates[k].size(), 0.0);
        for (size_t i = 0; i < histogram.size(); ++i)
            for (size_t j = 0; j < cost[owner[i]].size(); ++j)
                cost[owner[i]][j] += share[i * slots + j];

        // The clusters choose in order of weight, each the cheapest thread still free.
        std::vector<size_t> by_weight(chosen.size());
        std::iota(by_weight.begin(), by_weight.end(), size_t{0});
        std::sort(by_weight.begin(), by_weight.end(),
                  [&](size_t x, size_t y) { return sums[x].weight > sums[y].weight; });
        bool moved = false;
        for (size_t k : by_weight) {
            if (sums[k].weight == 0) continue;
            int best = chosen[k];
            double best_cost = std::numeric_limits<double>::infinity();
            for (size_t j = 0; j < candidates[k].size(); ++j) {
                int t = candidates[k][j];
                // A thread held by another cluster is barred, but the cluster's own is not,
                // although it is marked used too.
                if (used[t] && t != chosen[k]) continue;
                if (cost[k][j] < best_cost) best_cost = cost[k][j], best = t;
            }
            if (best != chosen[k]) {
                // The old thread is released at once, so a lighter cluster later in this same
                // round can take it.
                used[chosen[k]] = 0;
                used[best] = 1;
                chosen[k] = best;
                moved = true;
            }
        }
        // A cluster left without colours takes the unused thread nearest the colour that
        // is served worst.
        for (size_t k = 0; k < chosen.size(); ++k)
            if (sums[k].weight == 0) {
                std::vector<Lab> now;
                for (int t : chosen)
                    now.push_back(threads[t]);
                const Lab& worst = histogram[worst_served(histogram, now, owner)].lab;
                // When all threads are in use the search finds none and the cluster keeps its own.
                for (int t : nearest_threads(worst, threads.size()))
                    if (!used[t]) {
                        used[chosen[k]] = 0;
                        used[t] = 1;
                        chosen[k] = t;
                        moved = true;
                        break;
                    }
            }
        for (size_t k = 0; k < chosen.size(); ++k)
            weight[k] = sums[k].weight;
        if (!moved) break;
    }
    // The final weights of the chosen threads, to drop the unused and order the rest.
    std::vector<Lab> centres;
    for (int t : chosen)
        centres.push_back(threads[t]);
    // The last round may have moved threads after its assignment, so ownership is worked out
    // afresh before weighing.
    owner = assign(histogram, centres);
    std::fill(weight.begin(), weight.end(), 0.0);
    for (size_t i = 0; i < histogram.size(); ++i)
        weight[owner[i]] += histogram[i].weight;
    std::vector<size_t> order(chosen.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return weight[x] > weight[y]; });
    std::vector<int> out;
    for (size_t k : order)
        if (weight[k] > 0) out.push_back(chosen[k]);
    return out;
}

// Entries outside keep, and the whole map when the palette is empty, stay -1.
std::vector<int> map_nearest(std::span<const Lab> pixels, std::span<const uint8_t> keep,
                             std::span<const Lab> palette) {
    std::vector<int> map(pixels.size(), -1);
    if (palette.empty()) return map;
    parallel_for(pixels.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            if (keep[i]) map[i] = nearest(pixels[i], palette);
    });
    return map;
}

// Goes row by row, left to right, in a single thread, because each stitch needs the errors left by
// those before it.
std::vector<int> map_dithered(int width, int height, std::span<const Lab> pixels,
                              std::span<const uint8_t> keep, std::span<const Lab> palette) {
    std::vector<int> map(pixels.size(), -1);
    if (palette.empty()) return map;
    // The error carried into this row and the next, one entry per column and a margin.
    std::vector<std::array<float, 3>> here(width + 2), below(width + 2);
    for (int y = 0; y < height; ++y) {
        // After the swap this buffer still holds the errors of the row just finished.
        std::fill(below.begin(), below.end(), std::array<float, 3>{});
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            if (!keep[i]) continue;
            const std::array<float, 3>& e = here[x + 1];
            // The clamp stops carried error from building up beyond the colour range. L 98 with an
            // error of 5 becomes 100, and the 3 cut off are not passed on.
            Lab want{std::clamp(pixels[i].L + e[0], 0.0f, 100.0f),
                     std::clamp(pixels[i].a + e[1], -128.0f, 127.0f),
                     std::clamp(pixels[i].b + e[2], -128.0f, 127.0f)};
            int k = nearest(want, palette);
            map[i] = k;
            std::array<float, 3> error{want.L - palette[k].L, want.a - palette[k].a,
                                       want.b - palette[k].b};
            auto spread = [&](std::vector<std::array<float, 3>>& row, int dx, int dy, float share) {
                int nx = x + dx, ny = y + dy;
                // Shares that would fall outside the picture or on an empty stitch are dropped,
                // not given to the others.
                if (nx < 0 || nx >= width || ny >= height) return;
                if (!keep[static_cast<size_t>(ny) * width + nx]) return;
                for (int c = 0; c < 3; ++c)
                    row[nx + 1][c] += error[c] * share;
            };
            // An error of 8 in lightness passes on 3.5 to the right, then 1.5, 2.5 and 0.5 to the
            // three stitches below.
            spread(here, 1, 0, 7.0f / 16);
            spread(below, -1, 1, 3.0f / 16);
            spread(below, 0, 1, 5.0f / 16);
            spread(below, 1, 1, 1.0f / 16);
        }
        std::swap(here, below);
    }
    return map;
}

// Recolours each island (stitches of one colour joined by their sides) of fewer than min_size
// stitches to the closest of the colours beside it. Passes repeat until none is left to merge, 64
// at most. Empty stitches are neither changed nor counted as neighbours.
void clean_confetti(int width, int height, std::vector<int>& map, std::span<const Lab> palette,
                    int min_size) {
    if (min_size <= 1 || palette.empty()) return;
    size_t n = palette.size();
    std::vector<double> difference(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            difference[i * n + j] = delta_e_2000(palette[i], palette[j]);

    std::vector<int> label(map.size());
    std::vector<uint8_t> merged(map.size());
    std::vector<size_t> stack, island;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int pass = 0; pass < 64; ++pass) {
        bool changed = false;
        std::fill(label.begin(), label.end(), -1);
        std::fill(merged.begin(), merged.end(), 0);
        int next_label = 0;
        for (size_t start = 0; start < map.size(); ++start) {
            if (map[start] < 0 || label[start] >= 0) continue;
            // Gather the island of start's colour and the colours beside it.
            int colour = map[start];
            island.clear();
            stack.assign(1, start);
            label[start] = next_label;
            std::vector<int> beside;
            // An island beside stitches merged in this pass is seen whole in the next one.
            bool touches_merged = false;
            while (!stack.empty()) {
                size_t i = stack.back();
                stack.pop_back();
                island.push_back(i);
                int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
                for (int d = 0; d < 4; ++d) {
                    int nx = x + dx[d], ny = y + dy[d];
                    if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
                    size_t j = static_cast<size_t>(ny) * width + nx;
                    if (map[j] < 0) continue;
                    touches_merged |= merged[j] != 0;
                    if (map[j] != colour) {
                        beside.push_back(map[j]);
                    } else if (label[j] < 0) {
                        // Labelled when pushed, not when popped, so that a stitch reached from two
                        // sides enters the stack once.
                        label[j] = next_label;
                        stack.push_back(j);
                    }
                }
            }
            ++next_label;
            // An island with only empty stitches or the picture's edge around it has no colour to
            // take and stays, however small.
            if (static_cast<int>(island.size()) >= min_size || beside.empty()) continue;
            changed = true;
            // Merged stitches keep their old label, so the fill does not enter them and may count
            // too few. With min_size 2, a lone stitch that has just taken the colour of a lone
            // neighbour makes a pair, yet the neighbour still counts 1 here. As changed is already
            // set, another pass follows.
            if (touches_merged) continue;
            // The closest colour wins, not the most frequent, so repeats in beside do not matter;
            // on a tie the first one met stays.
            int best = beside[0];
            for (int c : beside)
                if (difference[colour * n + c] < difference[colour * n + best]) best = c;
            for (size_t i : island)
                map[i] = best, merged[i] = 1;
        }
        if (!changed) break;
    }
}

} // namespace import
