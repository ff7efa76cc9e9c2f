#include "import/reduce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>

#include <vips/vips.h>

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

namespace {

// A bound that passes this is above the best difference by far more than any rounding of
// either, so the colour cannot equal the best.
bool clearly_above(double bound, double best) {
    return bound > best * (1 + 1e-9) + 1e-9;
}

} // namespace

Nearest_colour::Nearest_colour(std::span<const Lab> palette)
    : palette_(palette.begin(), palette.end()), by_lightness_(palette.size()) {
    std::iota(by_lightness_.begin(), by_lightness_.end(), 0);
    std::stable_sort(by_lightness_.begin(), by_lightness_.end(),
                     [&](int x, int y) { return palette_[x].L < palette_[y].L; });
    for (int index : by_lightness_) {
        const Lab& p = palette_[index];
        lightness_.push_back(p.L);
        a_.push_back(p.a);
        b_.push_back(p.b);
        chroma_.push_back(chroma_of(p));
        chroma_f_.push_back(static_cast<float>(chroma_.back()));
    }
}

int Nearest_colour::operator()(const Lab& c, int hint) const {
    if (palette_.empty()) return 0;
    // From a first answer (the hint, else the colour nearest in lightness), only colours
    // whose lightness difference alone does not pass its difference can do better; of
    // those, the bounds from below of all are taken at once, and only the colours whose
    // bound does not pass the best difference found are measured. Among equals the lowest
    // index wins, as in nearest().
    static const double most_s_L = 1 + 0.015 * 2500 / std::sqrt(20.0 + 2500);
    const size_t n = by_lightness_.size();
    const double own_chroma = chroma_of(c);
    const size_t at = static_cast<size_t>(
        std::lower_bound(lightness_.begin(), lightness_.end(), c.L) - lightness_.begin());
    size_t first = at;
    if (at == n || (at > 0 && c.L - lightness_[at - 1] < lightness_[at] - c.L)) first = at - 1;
    const int start = hint >= 0 && hint < static_cast<int>(n) ? hint : by_lightness_[first];
    int best = start;
    double best_d = delta_e_2000(c, palette_[start]);
    // A little wider than the lightness test, so that no rounding narrows it.
    const float reach =
        static_cast<float>((best_d * (1 + 1e-9) + 1e-9) * most_s_L * (1 + 1e-5) + 1e-5);
    const size_t low = static_cast<size_t>(
        std::lower_bound(lightness_.begin(), lightness_.end(), c.L - reach) - lightness_.begin());
    const size_t high = static_cast<size_t>(
        std::upper_bound(lightness_.begin(), lightness_.end(), c.L + reach) - lightness_.begin());
    constexpr size_t chunk = 256;
    float floor[chunk];
    for (size_t from = low; from < high; from += chunk) {
        const size_t count = std::min(chunk, high - from);
        auto part = [&](const std::vector<float>& v) {
            return std::span<const float>(v).subspan(from, count);
        };
        delta_e_2000_floors(c, static_cast<float>(own_chroma), part(lightness_), part(a_), part(b_),
                            part(chroma_f_), floor);
        for (size_t k = from; k < from + count; ++k) {
            const int index = by_lightness_[k];
            if (index == start || clearly_above(floor[k - from], best_d)) continue;
            const double d = delta_e_2000(c, own_chroma, palette_[index], chroma_[k]);
            if (d < best_d || (d == best_d && index < best)) best_d = d, best = index;
        }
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

std::vector<Weighted_colour> coarser_histogram(std::span<const Weighted_colour> histogram,
                                               size_t max_colours) {
    std::vector<Weighted_colour> out(histogram.begin(), histogram.end());
    for (float size = 2 * cell_size; out.size() > max_colours && size <= 256; size *= 2) {
        std::unordered_map<uint32_t, Sums> cells;
        auto bucket = [size](float v, float offset) {
            return static_cast<uint32_t>(std::clamp(std::lround(v / size + offset), 0L, 1023L));
        };
        for (const Weighted_colour& c : histogram)
            cells[bucket(c.lab.L, 0) << 20 | bucket(c.lab.a, 512) << 10 | bucket(c.lab.b, 512)].add(
                c.lab, c.weight);
        std::vector<std::pair<uint32_t, Sums>> sorted(cells.begin(), cells.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        out.clear();
        for (const auto& [key, sums] : sorted)
            out.push_back({sums.mean(), sums.weight});
    }
    return out;
}

Distance_table::Distance_table(std::span<const Weighted_colour> histogram,
                               std::span<const Lab> candidates)
    : colours(histogram.size()), candidates(candidates.size()),
      candidate_(candidates.begin(), candidates.end()), colour_chroma_(histogram.size()),
      candidate_chroma_(candidates.size()),
      d_(std::make_unique_for_overwrite<float[]>(colours * this->candidates)),
      measured_(std::make_unique_for_overwrite<uint8_t[]>(colours * this->candidates)) {
    colour_.reserve(colours);
    for (const Weighted_colour& c : histogram)
        colour_.push_back(c.lab);
    for (size_t i = 0; i < colours; ++i)
        colour_chroma_[i] = chroma_of(colour_[i]);
    for (size_t t = 0; t < this->candidates; ++t)
        candidate_chroma_[t] = chroma_of(candidate_[t]);
    // The colours side by side, so that the bounds of a column are computed several at once.
    std::vector<float> L(colours), a(colours), b(colours), C(colours);
    for (size_t i = 0; i < colours; ++i)
        L[i] = colour_[i].L, a[i] = colour_[i].a, b[i] = colour_[i].b,
        C[i] = static_cast<float>(colour_chroma_[i]);
    parallel_for(
        this->candidates,
        [&](size_t begin, size_t end) {
            for (size_t t = begin; t < end; ++t) {
                delta_e_2000_floors(candidate_[t], static_cast<float>(candidate_chroma_[t]), L, a,
                                    b, C, d_.get() + t * colours);
                std::fill_n(measured_.get() + t * colours, colours, uint8_t{0});
            }
        },
        std::max<size_t>(1, 200000 / (colours + 1)));
}

Distance_table::Distance_table(size_t colours, size_t candidates, std::vector<float> differences)
    : colours(colours), candidates(candidates),
      d_(std::make_unique_for_overwrite<float[]>(differences.size())),
      measured_(std::make_unique_for_overwrite<uint8_t[]>(differences.size())) {
    std::copy(differences.begin(), differences.end(), d_.get());
    std::fill_n(measured_.get(), differences.size(), uint8_t{1});
}

float Distance_table::measure(size_t k) const {
    const size_t t = k / colours, i = k % colours;
    d_[k] = static_cast<float>(
        delta_e_2000(colour_[i], colour_chroma_[i], candidate_[t], candidate_chroma_[t]));
    measured_[k] = 1;
    return d_[k];
}

void Distance_table::measure_up_to(std::span<const size_t> ts, std::span<const float> limit) const {
    auto wanted = [&](size_t k, size_t i) {
        return !measured_[k] && (limit.empty() || d_[k] <= limit[i]);
    };
    // Many candidates: each core looks through blocks of them and measures what it finds.
    constexpr size_t block = 2048;
    const size_t blocks = (colours + block - 1) / block;
    if (ts.size() * colours > 100000) {
        parallel_for(
            ts.size() * blocks,
            [&](size_t begin, size_t end) {
                for (size_t job = begin; job < end; ++job) {
                    const size_t base = ts[job / blocks] * colours, first = job % blocks * block;
                    for (size_t i = first; i < std::min(colours, first + block); ++i)
                        if (wanted(base + i, i)) measure(base + i);
                }
            },
            4);
        return;
    }
    // A few: found first, then measured on every core when they are enough to be worth it.
    std::vector<size_t> found;
    for (size_t t : ts)
        for (size_t i = 0, base = t * colours; i < colours; ++i)
            if (wanted(base + i, i)) found.push_back(base + i);
    parallel_for(
        found.size(),
        [&](size_t begin, size_t end) {
            for (size_t k = begin; k < end; ++k)
                measure(found[k]);
        },
        256);
}

double total_difference(const Distance_table& table, std::span<const Weighted_colour> histogram,
                        std::span<const int> chosen) {
    double total = 0;
    for (size_t i = 0; i < table.colours; ++i) {
        float best = std::numeric_limits<float>::infinity();
        for (int t : chosen)
            best = std::min(best, table.at(i, t));
        total += histogram[i].weight * best;
    }
    return total;
}

namespace {

// What each histogram colour is served by: its nearest and second nearest chosen candidate
// (by position in the chosen list) and their differences.
struct Service {
    std::vector<int> first, second;
    std::vector<float> d1, d2;
};

// Only the two least differences matter: an entry still unmeasured is measured when it
// stands at or below the second, as its difference might be below it.
void serve(const Distance_table& table, const std::vector<int>& chosen, size_t i, Service& s) {
    constexpr float none = std::numeric_limits<float>::infinity();
    for (bool again = true; again;) {
        s.first[i] = s.second[i] = -1;
        s.d1[i] = s.d2[i] = none;
        for (size_t k = 0; k < chosen.size(); ++k) {
            float d = table.column(chosen[k])[i];
            if (d < s.d1[i]) {
                s.second[i] = s.first[i], s.d2[i] = s.d1[i];
                s.first[i] = static_cast<int>(k), s.d1[i] = d;
            } else if (d < s.d2[i]) {
                s.second[i] = static_cast<int>(k), s.d2[i] = d;
            }
        }
        again = false;
        for (int t : chosen)
            if (!table.measured(i, t) && table.column(t)[i] <= s.d2[i])
                table.at(i, t), again = true;
    }
}

Service service_of(const Distance_table& table, const std::vector<int>& chosen) {
    Service s{std::vector<int>(table.colours), std::vector<int>(table.colours),
              std::vector<float>(table.colours), std::vector<float>(table.colours)};
    // A range of the work is worth sharing out from twenty thousand differences read.
    parallel_for(
        table.colours,
        [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                serve(table, chosen, i, s);
        },
        std::max<size_t>(256, 20000 / (chosen.size() + 1)));
    return s;
}

// A parallel sum over the histogram's colours of term(i), added up in a fixed order so that
// the result never depends on how the work was shared out.
template <class Term> double histogram_sum(size_t colours, Term term) {
    constexpr size_t block = 1024;
    std::vector<double> part((colours + block - 1) / block, 0.0);
    parallel_for(
        part.size(),
        [&](size_t begin, size_t end) {
            for (size_t b = begin; b < end; ++b)
                for (size_t i = b * block; i < std::min(colours, (b + 1) * block); ++i)
                    part[b] += term(i);
        },
        1);
    return std::accumulate(part.begin(), part.end(), 0.0);
}

} // namespace

namespace {

// The weighted totals with each of the candidates ts added to those that give current: each
// a sum in the order of the colours, so that it comes out the same to the last bit however
// the candidates are grouped, shared out or skipped. Four at a time, as four sums side by
// side run about as fast as one. From the entries as they stand: the exact totals where
// every entry at or below current is measured, else bounds from below (the same sums of
// terms no greater, rounded the same way).
void totals_with(const Distance_table& table, std::span<const Weighted_colour> histogram,
                 const std::vector<float>& current, std::span<const size_t> ts,
                 std::vector<double>& total) {
    size_t k = 0;
    for (; k + 4 <= ts.size(); k += 4) {
        const float *c0 = table.column(ts[k]), *c1 = table.column(ts[k + 1]),
                    *c2 = table.column(ts[k + 2]), *c3 = table.column(ts[k + 3]);
        double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (size_t i = 0; i < table.colours; ++i) {
            const double w = histogram[i].weight;
            const float now = current[i];
            s0 += w * std::min(now, c0[i]);
            s1 += w * std::min(now, c1[i]);
            s2 += w * std::min(now, c2[i]);
            s3 += w * std::min(now, c3[i]);
        }
        total[ts[k]] = s0, total[ts[k + 1]] = s1, total[ts[k + 2]] = s2, total[ts[k + 3]] = s3;
    }
    for (; k < ts.size(); ++k) {
        const float* column = table.column(ts[k]);
        double sum = 0;
        for (size_t i = 0; i < table.colours; ++i)
            sum += histogram[i].weight * std::min(current[i], column[i]);
        total[ts[k]] = sum;
    }
}

// The same for many candidates, shared out among the cores.
void all_totals_with(const Distance_table& table, std::span<const Weighted_colour> histogram,
                     const std::vector<float>& current, std::span<const size_t> ts,
                     std::vector<double>& total) {
    parallel_for((ts.size() + 3) / 4,
                 [&](size_t begin, size_t end) {
                     totals_with(table, histogram, current,
                                 ts.subspan(4 * begin, std::min(ts.size(), 4 * end) - 4 * begin),
                                 total);
                 },
                 std::max<size_t>(1, 100000 / (4 * table.colours + 1)));
}

} // namespace

std::vector<int> greedy_choice(const Distance_table& table,
                               std::span<const Weighted_colour> histogram, int n) {
    std::vector<int> chosen;
    if (table.colours == 0 || table.candidates == 0) return chosen;
    std::vector<float> current(table.colours, std::numeric_limits<float>::infinity());
    std::vector<uint8_t> taken(table.candidates, 0);
    std::vector<double> total(table.candidates);
    // Each choice needs only the candidate of the least total, not every total: candidates
    // are measured in order of a bound from below of their totals, until the next bound is
    // above the least total found. For the first two choices the bounds are the totals
    // from the table's entries as they stand. After that, as adding a colour to the chosen
    // lowers a candidate's total by at most what it lowers the current total, a total or
    // bound of the choice before, less the fall of the current total since, bounds the
    // candidate's total. The bounds allow for the rounding of sums of this many terms
    // (relative error at most (colours + 2) units in the last place of a double), with
    // room to spare.
    const double slack = 4.0 * (static_cast<double>(table.colours) + 2) * 0x1p-53;
    std::vector<double> bound(table.candidates, 0.0); // at most the exact total
    double previous_now = 0;
    // A few candidates at a time (the first few usually settle it).
    const size_t batch = 4;
    std::vector<size_t> order;
    while (static_cast<int>(chosen.size()) < n) {
        double now = 0;
        for (size_t i = 0; i < table.colours && !chosen.empty(); ++i)
            now += histogram[i].weight * current[i];
        order.clear();
        for (size_t t = 0; t < table.candidates; ++t)
            if (!taken[t]) order.push_back(t);
        // Fresh bounds for the first two choices, and wherever the allowance for rounding
        // would swamp the bounds carried over.
        const bool fresh_bounds = chosen.size() < 2 || slack > 1e-6;
        if (fresh_bounds) {
            all_totals_with(table, histogram, current, order, total);
            for (size_t t : order)
                bound[t] = total[t] * (1 - 2 * slack);
        } else {
            const double fall = previous_now * (1 + slack) - now * (1 - slack) + slack * previous_now;
            for (size_t t : order)
                bound[t] -= fall;
        }
        auto by_bound = [&](size_t x, size_t y) {
            return bound[x] < bound[y] || (bound[x] == bound[y] && x < y);
        };
        std::sort(order.begin(), order.end(), by_bound);
        int best = -1;
        auto evaluate = [&](std::span<const size_t> ts) {
            table.measure_up_to(ts, current);
            totals_with(table, histogram, current, ts, total);
            for (size_t t : ts) {
                bound[t] = total[t] * (1 - 2 * slack);
                if (best < 0 || total[t] < total[best] ||
                    (total[t] == total[best] && static_cast<int>(t) < best))
                    best = static_cast<int>(t);
            }
        };
        auto passed_over = [&](size_t t) {
            return best >= 0 && bound[t] * (1 - 2 * slack) > total[best];
        };
        const std::span<const size_t> all(order);
        // The first alone: with the bounds as close as they are, it often settles the choice.
        size_t first = std::min<size_t>(1, order.size());
        evaluate(all.first(first));
        if (!fresh_bounds) {
            // The bounds carried from the choice before can be far below; the totals from
            // the entries as they stand bound better, and cost no measuring. Taken for all
            // the candidates not yet passed over, then those are measured in their order.
            size_t last = first;
            while (last < order.size() && !passed_over(order[last]))
                ++last;
            std::vector<size_t> rest(order.begin() + first, order.begin() + last);
            all_totals_with(table, histogram, current, rest, total);
            for (size_t t : rest)
                bound[t] = std::max(bound[t], total[t] * (1 - 2 * slack));
            std::sort(order.begin() + first, order.begin() + last, by_bound);
        }
        for (; first < order.size(); first += batch) {
            if (passed_over(order[first])) break;
            evaluate(all.subspan(first, std::min(batch, order.size() - first)));
        }
        if (best < 0) break;
        if (!chosen.empty() && !(total[best] < now)) break;
        previous_now = now;
        taken[best] = 1;
        chosen.push_back(best);
        const float* column = table.column(best);
        for (size_t i = 0; i < table.colours; ++i)
            current[i] = std::min(current[i], column[i]);
    }
    return chosen;
}

std::vector<int> swap_refine(const Distance_table& table,
                             std::span<const Weighted_colour> histogram, std::vector<int> chosen) {
    if (chosen.size() < 1 || chosen.size() >= table.candidates) return chosen;
    std::vector<uint8_t> taken(table.candidates, 0);
    for (int t : chosen)
        taken[t] = 1;
    Service s = service_of(table, chosen);
    const size_t n = chosen.size();
    // A swap must lower the total by more than rounding could, so that the search ends.
    const double least_gain =
        1e-9 *
            histogram_sum(table.colours, [&](size_t i) { return histogram[i].weight * s.d1[i]; }) +
        1e-12;
    // A candidate that serves no colour better than it is served gains nothing, and no swap
    // for it can lower the total: told by its entries as they stand, which are at most the
    // differences.
    auto may_gain = [&](size_t t) {
        const float* column = table.column(t);
        bool any = false;
        for (size_t i = 0; i < table.colours; ++i)
            any |= column[i] < s.d1[i];
        return any;
    };
    // The best swaps for up to four candidates against the current service, side by side:
    // for each, the position in chosen to take out, or -1 when none lowers the total enough.
    // loss holds four rows of n. An entry is measured where it may be below the second best
    // service.
    auto swaps_for = [&](std::span<const size_t> ts, int* outs, std::vector<double>& loss) {
        // With t added, each colour gains what t serves it better; each chosen k, taken
        // away, costs its own colours the step to their next best (t or their second).
        const size_t m = ts.size();
        std::array<double, 4> gain{};
        std::array<const float*, 4> column{};
        std::fill(loss.begin(), loss.end(), 0.0);
        for (size_t k = 0; k < m; ++k)
            column[k] = table.column(ts[k]);
        for (size_t i = 0; i < table.colours; ++i) {
            const double w = histogram[i].weight;
            const float d1 = s.d1[i], d2 = s.d2[i];
            const size_t first = static_cast<size_t>(s.first[i]);
            for (size_t k = 0; k < m; ++k) {
                float d = column[k][i];
                if (d <= d2 && !table.measured(i, ts[k])) d = table.at(i, ts[k]);
                if (d < d1)
                    gain[k] += w * (d1 - d);
                else
                    loss[k * n + first] += w * (std::min(d, d2) - d1);
            }
        }
        for (size_t k = 0; k < m; ++k) {
            const double* l = loss.data() + k * n;
            size_t out = 0;
            for (size_t j = 1; j < n; ++j)
                if (l[j] < l[out]) out = j;
            outs[k] = gain[k] - l[out] <= least_gain ? -1 : static_cast<int>(out);
        }
    };
    // The candidates are tried in order, each against the service left by the swaps before
    // it. A group of them is tried at once against the same service, four side by side on
    // each core: up to the first that swaps, the answers are those of trying them one by
    // one, and those after it are tried again. The group grows while none swaps.
    const size_t least_group = 4 * usable_cores(), most_group = 8 * least_group;
    std::vector<std::vector<double>> losses(most_group / 4, std::vector<double>(4 * n));
    std::vector<int> outs(most_group);
    std::vector<size_t> next;
    size_t group = least_group;
    for (bool improved = true; improved;) {
        improved = false;
        for (size_t t = 0; t < table.candidates;) {
            next.clear();
            for (size_t u = t; u < table.candidates && next.size() < group; ++u)
                if (!taken[u]) next.push_back(u);
            if (next.empty()) break;
            parallel_for((next.size() + 3) / 4,
                         [&](size_t begin, size_t end) {
                             for (size_t b = begin; b < end; ++b) {
                                 const size_t from = 4 * b,
                                              count = std::min<size_t>(4, next.size() - from);
                                 std::array<size_t, 4> ts{}, at{};
                                 size_t m = 0;
                                 for (size_t k = from; k < from + count; ++k) {
                                     outs[k] = -1;
                                     if (may_gain(next[k])) ts[m] = next[k], at[m++] = k;
                                 }
                                 std::array<int, 4> found{};
                                 if (m > 0)
                                     swaps_for(std::span<const size_t>(ts.data(), m), found.data(),
                                               losses[b]);
                                 for (size_t k = 0; k < m; ++k)
                                     outs[at[k]] = found[k];
                             }
                         },
                         1);
            t = next.back() + 1;
            group = std::min(most_group, 2 * group);
            for (size_t k = 0; k < next.size(); ++k) {
                if (outs[k] < 0) continue;
                const size_t out = static_cast<size_t>(outs[k]);
                taken[chosen[out]] = 0;
                taken[next[k]] = 1;
                chosen[out] = static_cast<int>(next[k]);
                s = service_of(table, chosen);
                improved = true;
                t = next[k] + 1;
                group = least_group;
                break;
            }
        }
    }
    return chosen;
}

std::vector<int> best_thread_set(std::span<const Weighted_colour> histogram,
                                 std::span<const Lab> threads, int n) {
    // The search reads every colour's difference to every thread many times: a histogram
    // of more colours than this is gathered in coarser cells for it.
    constexpr size_t most_colours = 24000;
    std::vector<Weighted_colour> h = coarser_histogram(histogram, most_colours);
    const Distance_table table(h, threads);
    std::vector<int> chosen = swap_refine(table, h, greedy_choice(table, h, n));
    // The most used first; those that serve no colour are left out.
    Service s = service_of(table, chosen);
    std::vector<double> weight(chosen.size(), 0.0);
    for (size_t i = 0; i < h.size(); ++i)
        weight[s.first[i]] += h[i].weight;
    std::vector<size_t> order(chosen.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t x, size_t y) { return weight[x] > weight[y]; });
    std::vector<int> out;
    for (size_t k : order)
        if (weight[k] > 0) out.push_back(chosen[k]);
    return out;
}

std::vector<Lab> medoid_seeds(std::span<const Weighted_colour> histogram, int n) {
    constexpr size_t most_colours = 8000, most_candidates = 1000;
    std::vector<Weighted_colour> h = coarser_histogram(histogram, most_colours);
    std::vector<Lab> candidates;
    for (const Weighted_colour& c : coarser_histogram(histogram, most_candidates))
        candidates.push_back(c.lab);
    const Distance_table table(h, candidates);
    std::vector<Lab> out;
    for (int k : swap_refine(table, h, greedy_choice(table, h, n)))
        out.push_back(candidates[k]);
    return out;
}

std::vector<int> map_nearest(std::span<const Lab> pixels, std::span<const uint8_t> keep,
                             std::span<const Lab> palette) {
    std::vector<int> map(pixels.size(), -1);
    if (palette.empty()) return map;
    const Nearest_colour nearest_of(palette);
    parallel_for(pixels.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            if (keep[i]) map[i] = nearest_of(pixels[i]);
    });
    return map;
}

namespace {

using Linear = std::array<float, 3>;

// The share of each stitch's error that goes on to its neighbours.
constexpr float carried_share = 0.85f;

// A CIELAB colour in linear-light RGB (libvips' scRGB, D65) and back.
Linear linear_of(const Lab& c) {
    float x, y, z;
    Linear out;
    vips_col_Lab2XYZ(c.L, c.a, c.b, &x, &y, &z);
    vips_col_XYZ2scRGB(x, y, z, &out[0], &out[1], &out[2]);
    return out;
}

Lab lab_of(const Linear& c) {
    float x, y, z;
    Lab out;
    vips_col_scRGB2XYZ(c[0], c[1], c[2], &x, &y, &z);
    vips_col_XYZ2Lab(x, y, z, &out.L, &out.a, &out.b);
    return out;
}

} // namespace

std::vector<int> map_dithered(int width, int height, std::span<const Lab> pixels,
                              std::span<const uint8_t> keep, std::span<const Lab> palette) {
    std::vector<int> map(pixels.size(), -1);
    if (palette.empty()) return map;
    const Nearest_colour nearest_of(palette);
    std::vector<Linear> shade(palette.size());
    for (size_t k = 0; k < palette.size(); ++k)
        shade[k] = linear_of(palette[k]);
    // The error carried into this row and the next, one entry per column and a margin.
    std::vector<Linear> here(width + 2), below(width + 2);
    for (int y = 0; y < height; ++y) {
        std::fill(below.begin(), below.end(), Linear{});
        // Every other row right to left, so that the error does not drift one way.
        const int step = y % 2 == 0 ? 1 : -1;
        int previous = -1;
        for (int n = 0; n < width; ++n) {
            const int x = step > 0 ? n : width - 1 - n;
            size_t i = static_cast<size_t>(y) * width + x;
            if (!keep[i]) continue;
            const Linear own = linear_of(pixels[i]);
            // Only part of the error is carried, and what is wanted stays a colour that can
            // be shown: full error makes stitch-sized noise that the eye does not average
            // away (measured on photographs seen slightly blurred).
            Linear want;
            for (int c = 0; c < 3; ++c)
                want[c] = std::clamp(own[c] + carried_share * here[x + 1][c], 0.0f, 1.0f);
            // The stitch before is most often the answer again: tried first, it lets the
            // search pass over most colours unmeasured.
            int k = nearest_of(lab_of(want), previous);
            previous = k;
            map[i] = k;
            Linear error;
            for (int c = 0; c < 3; ++c)
                error[c] = want[c] - shade[k][c];
            auto spread = [&](std::vector<Linear>& row, int dx, int dy, float share) {
                int nx = x + dx * step, ny = y + dy;
                if (nx < 0 || nx >= width || ny >= height) return;
                if (!keep[static_cast<size_t>(ny) * width + nx]) return;
                for (int c = 0; c < 3; ++c)
                    row[nx + 1][c] += error[c] * share;
            };
            spread(here, 1, 0, 7.0f / 16);
            spread(below, -1, 1, 3.0f / 16);
            spread(below, 0, 1, 5.0f / 16);
            spread(below, 1, 1, 1.0f / 16);
        }
        std::swap(here, below);
    }
    return map;
}

void clean_confetti(int width, int height, std::vector<int>& map, std::span<const Lab> palette,
                    int min_size, std::span<const Lab> pixels) {
    if (min_size <= 1 || palette.empty()) return;
    size_t n = palette.size();
    std::vector<double> difference(n * n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            difference[i * n + j] = delta_e_2000(palette[i], palette[j]);

    std::vector<float> palette_chroma(n);
    for (size_t c = 0; c < n; ++c)
        palette_chroma[c] = static_cast<float>(chroma_of(palette[c]));

    std::vector<int> label(map.size());
    std::vector<uint8_t> merged(map.size());
    std::vector<size_t> stack, island;
    std::vector<int> beside;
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
            beside.clear();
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
                        label[j] = next_label;
                        stack.push_back(j);
                    }
                }
            }
            ++next_label;
            if (static_cast<int>(island.size()) >= min_size || beside.empty()) continue;
            changed = true;
            if (touches_merged) continue;
            int best = beside[0];
            if (pixels.empty()) {
                for (int c : beside)
                    if (difference[colour * n + c] < difference[colour * n + best]) best = c;
            } else {
                // The neighbouring colour that serves the island's own pixels best.
                double best_cost = std::numeric_limits<double>::infinity();
                std::sort(beside.begin(), beside.end());
                beside.erase(std::unique(beside.begin(), beside.end()), beside.end());
                for (int c : beside) {
                    // A colour whose bound from below already passes the best is not measured.
                    if (best_cost < std::numeric_limits<double>::infinity()) {
                        double floor = 0;
                        for (size_t i : island)
                            floor += delta_e_2000_floor(pixels[i],
                                                        static_cast<float>(chroma_of(pixels[i])),
                                                        palette[c], palette_chroma[c]);
                        if (clearly_above(floor, best_cost)) continue;
                    }
                    double cost = 0;
                    for (size_t i : island)
                        cost += delta_e_2000(pixels[i], palette[c]);
                    if (cost < best_cost) best_cost = cost, best = c;
                }
            }
            for (size_t i : island)
                map[i] = best, merged[i] = 1;
        }
        if (!changed) break;
    }
}

} // namespace import
