/*
 * Checks a chart's rows against the stranded limits and splits its stitches into areas of one
 * symbol for intarsia. The row checks need only one row at a time and take its colours from
 * row_symbols. Both bobbin functions run label_areas first and use its labels as indices into
 * their own per-area vectors. Nothing is kept between calls, and symbol 0 counts as no colour
 * throughout.
 */
#include "chart/colourwork.h"

#include <algorithm>
#include <array>

namespace chart {

std::vector<int> row_symbols(std::span<const uint8_t> row) {
    std::array<bool, 256> seen{};
    for (uint8_t s : row)
        seen[s] = true;
    std::vector<int> out;
    // Starting at 1 leaves out the empty stitch: a row of 0 3 3 1 gives 1, 3.
    for (int k = 1; k < 256; ++k)
        if (seen[k]) out.push_back(k);
    return out;
}

bool row_keeps_rules(std::span<const uint8_t> row, const Stranded_rules& rules) {
    const size_t colours = row_symbols(row).size();
    if (colours > static_cast<size_t>(rules.per_row)) return false;
    // Past this point the row holds at least two colours, so it is not empty and row[0] and row[n
    // - 1] exist.
    if (colours <= 1) return true;
    // The runs of one colour; in a round row the last one goes on into the first.
    const size_t n = row.size();
    size_t first_run = 0;
    while (first_run < n && row[first_run] == row[0])
        ++first_run;
    size_t run = 0;
    for (size_t x = 0; x < n; ++x) {
        run = (row[x] != 0 && x > 0 && row[x] == row[x - 1]) ? run + 1 : 1;
        if (row[x] != 0 && run > static_cast<size_t>(rules.max_run)) return false;
    }
    // The loop above counts the two ends apart. With max_run 7, a round row that begins with 4
    // stitches of a colour and ends with 5 of it passes there but fails here with 9. The second
    // colour in the row keeps the two runs from overlapping.
    if (rules.round && row[0] != 0 && row[n - 1] == row[0]) {
        size_t last_run = 0;
        while (last_run < n && row[n - 1 - last_run] == row[0])
            ++last_run;
        if (first_run + last_run > static_cast<size_t>(rules.max_run)) return false;
    }
    return true;
}

std::vector<int> rows_over_rules(const Chart& chart, const Stranded_rules& rules) {
    std::vector<int> out;
    for (int y = 0; y < chart.height; ++y) {
        std::span<const uint8_t> row(chart.stitches.data() + static_cast<size_t>(y) * chart.width,
                                     static_cast<size_t>(chart.width));
        if (!row_keeps_rules(row, rules)) out.push_back(y);
    }
    return out;
}

Areas label_areas(int width, int height, std::span<const uint8_t> stitches) {
    Areas areas;
    areas.label.assign(stitches.size(), -1);
    std::vector<size_t> stack;
    for (size_t start = 0; start < stitches.size(); ++start) {
        if (stitches[start] == 0 || areas.label[start] >= 0) continue;
        const int label = areas.count++;
        const uint8_t symbol = stitches[start];
        // A stitch is labelled when it is pushed, not when it is popped, so it enters the stack
        // only once.
        areas.label[start] = label;
        stack.assign(1, start);
        auto visit = [&](size_t j) {
            if (stitches[j] == symbol && areas.label[j] < 0) {
                areas.label[j] = label;
                stack.push_back(j);
            }
        };
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            // Without the tests on x the fill would leak between rows: at width 5, index 5 begins
            // row 1 and index 4 ends row 0.
            if (x > 0) visit(i - 1);
            if (x + 1 < width) visit(i + 1);
            if (y > 0) visit(i - width);
            if (y + 1 < height) visit(i + width);
        }
    }
    return areas;
}

std::vector<Bobbin> bobbins(const Chart& chart, bool round) {
    const Areas areas = label_areas(chart.width, chart.height, chart.stitches);
    std::vector<Bobbin> out(areas.count);
    std::vector<bool> reached(areas.count, false);
    int next = 1;
    for (int row = 0; row < chart.height; ++row) {
        const int y = chart.height - 1 - row;
        // The first row from the bottom is worked from the right; a flat piece turns.
        const bool from_right = round || row % 2 == 0;
        for (int i = 0; i < chart.width; ++i) {
            const int x = from_right ? chart.width - 1 - i : i;
            const int a = areas.label[static_cast<size_t>(y) * chart.width + x];
            if (a < 0) continue;
            Bobbin& b = out[a];
            if (!reached[a]) {
                reached[a] = true;
                b.number = next++;
                b.symbol = chart.at(x, y);
                b.first_x = x;
                b.first_y = y;
                b.top_row = y;
                b.bottom_row = y;
            }
            // The walk goes upwards, so the latest visit is the highest row so far, while
            // bottom_row keeps the first.
            b.top_row = y;
            ++b.stitches;
        }
    }
    // Until now out is in label order. Every area has a stitch, so each has its own number by
    // here.
    std::sort(out.begin(), out.end(),
              [](const Bobbin& p, const Bobbin& q) { return p.number < q.number; });
    return out;
}

std::vector<int> bobbins_per_row(const Chart& chart) {
    const Areas areas = label_areas(chart.width, chart.height, chart.stitches);
    std::vector<int> out(chart.height, 0);
    // Holds the last row in which each area was counted, so an area that meets a row in two places
    // counts once and nothing needs resetting between rows.
    std::vector<int> seen_in_row(areas.count, -1);
    for (int y = 0; y < chart.height; ++y)
        for (int x = 0; x < chart.width; ++x) {
            const int a = areas.label[static_cast<size_t>(y) * chart.width + x];
            if (a < 0 || seen_in_row[a] == y) continue;
            seen_in_row[a] = y;
            ++out[y];
        }
    return out;
}

} // namespace chart
