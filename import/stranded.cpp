// The row search. For a set of colours the best row is a dynamic programme over its
// stitches: g[i][k], the least cost of the stitches up to i with a run of colour k ending at
// i, is the cost of that run plus the best of the stitches before it ending in another
// colour, taken over the run's lengths 1..F by a sliding minimum. Sets are tried in the
// order of a lower bound (every stitch in its nearest colour of the set) and the search
// stops when the bound reaches the best row found, so most sets are never searched.
//
// A round row is a circle. Its best row for a set is first searched as if it were flat,
// which can only cost less; when the runs at its two ends then join into one too long,
// the circle is cut where a run begins: among the first F + 1 stitches one does, so the
// search tries each of the F cuts after the first stitch and each first colour, its last
// run in another colour.
#include "import/stranded.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "import/parallel.h"

namespace import {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Whether a round row's runs at its end and its start join into one longer than F.
bool seam_too_long(std::span<const int> row, int max_run) {
    const size_t n = row.size();
    if (n == 0 || row[0] < 0 || row[0] != row[n - 1]) return false;
    size_t first = 0, last = 0;
    while (first < n && row[first] == row[0])
        ++first;
    if (first == n) return false; // one colour: no float
    while (row[n - 1 - last] == row[0])
        ++last;
    return static_cast<int>(first + last) > max_run;
}

} // namespace

std::vector<double> stitch_costs(std::span<const Lab> pixels, std::span<const Lab> palette) {
    std::vector<double> out(pixels.size() * palette.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        for (size_t k = 0; k < palette.size(); ++k)
            out[i * palette.size() + k] = delta_e_2000(pixels[i], palette[k]);
    return out;
}

long colour_sets(int colours, int per_row) {
    const int n = std::min(colours, per_row);
    long sets = 1;
    for (int i = 0; i < n; ++i)
        sets = sets * (colours - i) / (i + 1);
    return sets;
}

double row_cost(std::span<const int> row, std::span<const double> costs, int palette_size) {
    double total = 0;
    for (size_t x = 0; x < row.size(); ++x)
        if (row[x] >= 0) total += costs[x * palette_size + row[x]];
    return total;
}

Stranded_search::Stranded_search(int palette_size, const chart::Stranded_rules& rules)
    : palette_size_(palette_size), rules_(rules), n_(std::min(rules.per_row, palette_size)) {
    if (n_ < 2) return;
    // Every choice of n_ colours, in lexicographic order.
    std::vector<int> set(n_);
    std::iota(set.begin(), set.end(), 0);
    while (true) {
        sets_.push_back(set);
        int i = n_ - 1;
        while (i >= 0 && set[i] == palette_size - n_ + i)
            --i;
        if (i < 0) break;
        ++set[i];
        for (int j = i + 1; j < n_; ++j)
            set[j] = set[j - 1] + 1;
    }
}

// The least cost of m stitches in the set's colours (local[i * n + k] the cost of stitch i
// in the set's colour k) with no run longer than F, the first run of colour `first` and
// the last of a colour other than `not_last` where these are not -1; INF when there is no
// such row. The colours chosen go to out when it is given.
double Stranded_search::sequence_dp(const double* local, int m, int first, int not_last, int* out) {
    const int n = n_, F = rules_.max_run;
    const size_t cells = static_cast<size_t>(m) * n;
    prefix_.assign(cells + n, 0.0);
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < n; ++k)
            prefix_[(i + 1) * n + k] = prefix_[i * n + k] + local[i * n + k];
    g_.resize(cells);
    from_.resize(cells);
    best1_.resize(m), best2_.resize(m), arg1_.resize(m), arg2_.resize(m);
    // A sliding minimum per colour over the stitch y before a run's start (y = -1 for the
    // row's beginning), holding y + 1 and the value of starting the run after y.
    const size_t slots = static_cast<size_t>(m) + 1;
    window_.resize(slots * n);
    window_values_.resize(slots * n);
    std::vector<size_t> head(n, 0), tail(n, 0);
    for (int i = 0; i < m; ++i) {
        for (int k = 0; k < n; ++k) {
            const int y = i - 1;
            double before; // the best of the stitches up to y ending in a colour other than k
            if (y < 0)
                before = (first < 0 || first == k) ? 0.0 : INF;
            else
                before = arg1_[y] == k ? best2_[y] : best1_[y];
            const double value = before - prefix_[(y + 1) * n + k];
            int* w = &window_[k * slots];
            double* v = &window_values_[k * slots];
            while (tail[k] > head[k] && v[tail[k] - 1] >= value)
                --tail[k];
            w[tail[k]] = y + 1;
            v[tail[k]] = value;
            ++tail[k];
            while (w[head[k]] < i - F + 1) // runs of at most F stitches
                ++head[k];
            g_[i * n + k] = prefix_[(i + 1) * n + k] + v[head[k]];
            from_[i * n + k] = w[head[k]] - 1;
        }
        // The best and second best colour to end at i.
        int a1 = 0;
        for (int k = 1; k < n; ++k)
            if (g_[i * n + k] < g_[i * n + a1]) a1 = k;
        int a2 = a1 == 0 ? 1 : 0;
        for (int k = 0; k < n; ++k)
            if (k != a1 && g_[i * n + k] < g_[i * n + a2]) a2 = k;
        arg1_[i] = a1, arg2_[i] = a2;
        best1_[i] = g_[i * n + a1], best2_[i] = g_[i * n + a2];
    }
    int end = -1;
    for (int k = 0; k < n; ++k)
        if (k != not_last && (end < 0 || g_[(m - 1) * n + k] < g_[(m - 1) * n + end])) end = k;
    const double cost = g_[(m - 1) * n + end];
    if (cost == INF || !out) return cost;
    for (int i = m - 1, k = end;;) {
        const int y = from_[i * n + k];
        for (int t = y + 1; t <= i; ++t)
            out[t] = k;
        if (y < 0) break;
        k = arg1_[y] != k ? arg1_[y] : arg2_[y];
        i = y;
    }
    return cost;
}

// The least cost of the row in the set's colours, each sequence searched as a flat one;
// the choice goes to choice_.
double Stranded_search::set_cost(std::span<const int> set, std::span<const double> costs,
                                 bool keep_choice) {
    const int n = n_;
    double total = 0;
    for (const std::vector<int>& seq : sequences_) {
        const int m = static_cast<int>(seq.size());
        local_.resize(static_cast<size_t>(m) * n);
        for (int i = 0; i < m; ++i)
            for (int k = 0; k < n; ++k)
                local_[i * n + k] = costs[static_cast<size_t>(seq[i]) * palette_size_ + set[k]];
        local_choice_.resize(m);
        const double c =
            sequence_dp(local_.data(), m, -1, -1, keep_choice ? local_choice_.data() : nullptr);
        if (c == INF) return INF;
        total += c;
        if (keep_choice)
            for (int i = 0; i < m; ++i)
                choice_[seq[i]] = set[local_choice_[i]];
    }
    return total;
}

// The least cost of a whole round row without empty stitches in the set's colours, its
// runs joined across the seam; flat_cost, the cost of the same row searched flat, is a
// bound no cut can beat. The choice goes to choice_.
double Stranded_search::circular_cost(std::span<const int> set, std::span<const double> costs,
                                      double flat_cost) {
    const int n = n_, W = static_cast<int>(sequences_[0].size());
    double best = INF;
    std::vector<int> rotated(W);
    for (int cut = 1; cut <= rules_.max_run && cut < W && best > flat_cost; ++cut) {
        local_.resize(static_cast<size_t>(W) * n);
        for (int i = 0; i < W; ++i)
            for (int k = 0; k < n; ++k)
                local_[i * n + k] =
                    costs[static_cast<size_t>((cut + i) % W) * palette_size_ + set[k]];
        local_choice_.resize(W);
        for (int first = 0; first < n; ++first) {
            const double c = sequence_dp(local_.data(), W, first, first, local_choice_.data());
            if (c < best) {
                best = c;
                for (int i = 0; i < W; ++i)
                    choice_[(cut + i) % W] = set[local_choice_[i]];
            }
        }
    }
    return best;
}

std::vector<int> Stranded_search::best_row(std::span<const double> costs,
                                           std::span<const uint8_t> keep) {
    const int W = static_cast<int>(keep.size());
    std::vector<int> out(W, -1);
    // The sequences: a flat row's parts between empty stitches; a round row's the same
    // with the part across the seam joined, or the whole circle when nothing is empty.
    sequences_.clear();
    circular_ = false;
    const auto empty = std::find(keep.begin(), keep.end(), uint8_t{0});
    const int start =
        rules_.round && empty != keep.end() ? static_cast<int>(empty - keep.begin()) + 1 : 0;
    std::vector<int> seq;
    for (int j = 0; j < W; ++j) {
        const int x = (start + j) % W;
        if (keep[x]) {
            seq.push_back(x);
        } else if (!seq.empty()) {
            sequences_.push_back(std::move(seq));
            seq.clear();
        }
    }
    if (!seq.empty()) sequences_.push_back(std::move(seq));
    if (sequences_.empty()) return out;
    circular_ = rules_.round && empty == keep.end();

    // The best row of one colour, which has no run limit.
    double best = INF;
    int best_colour = 0;
    for (int k = 0; k < palette_size_; ++k) {
        double total = 0;
        for (int x = 0; x < W; ++x)
            if (keep[x]) total += costs[static_cast<size_t>(x) * palette_size_ + k];
        if (total < best) best = total, best_colour = k;
    }
    for (int x = 0; x < W; ++x)
        if (keep[x]) out[x] = best_colour;
    if (n_ < 2) return out;

    // Each set's bound: every stitch in the set's nearest colour.
    bounds_.assign(sets_.size(), 0.0);
    for (size_t s = 0; s < sets_.size(); ++s) {
        double total = 0;
        for (int x = 0; x < W; ++x) {
            if (!keep[x]) continue;
            const double* c = &costs[static_cast<size_t>(x) * palette_size_];
            double least = c[sets_[s][0]];
            for (int k = 1; k < n_; ++k)
                least = std::min(least, c[sets_[s][k]]);
            total += least;
        }
        bounds_[s] = total;
    }
    order_.resize(sets_.size());
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int p, int q) { return bounds_[p] < bounds_[q]; });

    bool found = false;
    choice_.assign(W, -1);
    for (int s : order_) {
        if (bounds_[s] >= best) break;
        double c = set_cost(sets_[s], costs, true);
        if (c >= best) continue;
        if (circular_ && seam_too_long(choice_, rules_.max_run)) {
            c = circular_cost(sets_[s], costs, c);
            if (c >= best) continue;
        }
        best = c;
        best_choice_ = choice_;
        found = true;
    }
    if (found) out = best_choice_;
    return out;
}

std::vector<int> map_stranded(int width, int height, std::span<const Lab> pixels,
                              std::span<const uint8_t> keep, std::span<const Lab> palette,
                              const chart::Stranded_rules& rules) {
    std::vector<int> map(static_cast<size_t>(width) * height, -1);
    if (palette.empty()) return map;
    const int P = static_cast<int>(palette.size());
    parallel_for(
        static_cast<size_t>(height),
        [&](size_t begin, size_t end) {
            Stranded_search search(P, rules);
            for (size_t y = begin; y < end; ++y) {
                const size_t first = y * width;
                const std::vector<double> costs =
                    stitch_costs(pixels.subspan(first, width), palette);
                const std::vector<int> row = search.best_row(costs, keep.subspan(first, width));
                std::copy(row.begin(), row.end(), map.begin() + first);
            }
        },
        16);
    return map;
}

} // namespace import
