/*
 * Fits a small palette to a chart's colours by search over CIEDE2000 differences worked out once,
 * then gives each colour its nearest entry. A greedy pass fills the free entries one at a time,
 * and a swap pass then mends early picks that later ones made poor. Black is on offer throughout
 * without using up a free entry. A second function matches a single colour against a palette that
 * is already set.
 */
#include "import/screen_colours.h"

#include <limits>

#include "chart/ega.h"

namespace import {

namespace {

constexpr int black_entry = 15;

} // namespace

Screen_colours choose_screen_colours(std::span<const Lab> colours) {
    // Every colour starts in the black entry, and the last loop moves it only when a chosen
    // candidate is strictly nearer.
    Screen_colours out{chart::START_PALETTE, std::vector<uint8_t>(colours.size(), black_entry)};
    if (colours.empty()) return out;

    std::vector<int> candidates;
    std::vector<chart::Rgb> candidate_rgb;
    for (int v = 0; v < 64; ++v)
        if (chart::settable_ega_color(v)) {
            candidates.push_back(v);
            candidate_rgb.push_back(chart::rgb_of_ega(v));
        }
    std::vector<Lab> candidate_lab = lab_from_srgb(candidate_rgb);
    Lab black = lab_from_srgb(std::vector<chart::Rgb>{chart::rgb_of_ega(0)})[0];

    // difference[i][c]: colour i shown in candidate c.
    size_t n = colours.size(), m = candidates.size();
    std::vector<double> difference(n * m), to_black(n);
    for (size_t i = 0; i < n; ++i) {
        to_black[i] = delta_e_2000(colours[i], black);
        for (size_t c = 0; c < m; ++c)
            difference[i * m + c] = delta_e_2000(colours[i], candidate_lab[c]);
    }
    // A colour with 9 to black and 4 and 6 to two chosen candidates adds 4; with nothing chosen it
    // adds 9.
    auto total = [&](const std::vector<size_t>& chosen) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) {
            double best = to_black[i];
            for (size_t c : chosen)
                best = std::min(best, difference[i * m + c]);
            sum += best;
        }
        return sum;
    };

    // Greedy: add the candidate that lowers the total most, while one does.
    std::vector<size_t> chosen;
    double cost = total(chosen);
    while (chosen.size() < 14) {
        size_t best_c = m;
        double best_cost = cost;
        for (size_t c = 0; c < m; ++c) {
            std::vector<size_t> trial = chosen;
            trial.push_back(c);
            double t = total(trial);
            // The margin keeps rounding noise from counting as a gain. A candidate already chosen
            // leaves the total unchanged, so it is not added twice.
            if (t < best_cost - 1e-9) best_cost = t, best_c = c;
        }
        if (best_c == m) break;
        chosen.push_back(best_c);
        cost = best_cost;
    }
    // Then swaps: each chosen candidate in turn replaced by any other that lowers the total.
    for (int round = 0; round < 4; ++round) {
        bool better = false;
        for (size_t k = 0; k < chosen.size(); ++k)
            for (size_t c = 0; c < m; ++c) {
                std::vector<size_t> trial = chosen;
                trial[k] = c;
                double t = total(trial);
                // A swap takes effect at once, so later trials build on it; the cost only falls
                // and the number chosen stays the same.
                if (t < cost - 1e-9) cost = t, chosen = trial, better = true;
            }
        if (!better) break;
    }

    // With chosen = {5, 2}, candidates[5] goes to entry 1 and candidates[2] to entry 2.
    for (size_t k = 0; k < chosen.size(); ++k)
        out.palette[1 + k] = static_cast<uint8_t>(candidates[chosen[k]]);
    for (size_t i = 0; i < n; ++i) {
        double best = to_black[i];
        for (size_t k = 0; k < chosen.size(); ++k)
            if (difference[i * m + chosen[k]] < best) {
                best = difference[i * m + chosen[k]];
                out.entry_of[i] = static_cast<uint8_t>(1 + k);
            }
    }
    return out;
}

uint8_t nearest_screen_entry(const std::array<uint8_t, chart::PALETTE_SIZE>& palette,
                             const chart::Rgb& colour) {
    // The colour goes in first so that lab[e] lines up with palette entry e.
    std::vector<chart::Rgb> rgb{colour};
    for (int e = 1; e <= black_entry; ++e)
        rgb.push_back(chart::rgb_of_ega(palette[e]));
    const std::vector<Lab> lab = lab_from_srgb(rgb);
    uint8_t best = black_entry;
    double least = std::numeric_limits<double>::infinity();
    for (int e = 1; e <= black_entry; ++e) {
        const double d = delta_e_2000(lab[0], lab[e]);
        // On a tie the lowest entry wins.
        if (d < least) least = d, best = static_cast<uint8_t>(e);
    }
    return best;
}

} // namespace import
