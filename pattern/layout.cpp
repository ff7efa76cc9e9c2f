// Page planning: the paper, the cell's shape at the gauge, and how the chart is cut into
// tiles that repeat two rows or columns of their neighbours.
#include <algorithm>
#include <cmath>

#include "pattern/layout.h"
#include "pattern/pattern.h"

namespace pattern {

namespace {

// Cuts n lines into parts of at most `per_page`, each after the first beginning with the
// last `OVERLAP` lines of the one before. Returns the first line of each part.
std::vector<int> part_starts(int n, int per_page) {
    std::vector<int> starts{0};
    if (n <= per_page) return starts;
    const int step = per_page - OVERLAP;
    for (int start = step; start + OVERLAP < n; start += step) {
        starts.push_back(start);
        if (start + per_page >= n) break;
    }
    return starts;
}

} // namespace

int key_lines_per_page(const Size_pt& paper) {
    const double height = paper.height - 2 * mm(MARGIN_MM) - mm(HEADER_MM) - 2 * mm(KEY_LINE_MM);
    return std::max(1, static_cast<int>(height / mm(KEY_LINE_MM)));
}

Size_pt paper_size_pt(Paper paper) {
    if (paper == Paper::letter) return {8.5 * 72.0, 11.0 * 72.0};
    return {mm(210.0), mm(297.0)};
}

Size_pt cell_size_pt(const chart::Gauge& gauge, double cell_mm) {
    const double s = gauge.stitches_per_inch > 0 ? gauge.stitches_per_inch : 10.0;
    const double r = gauge.rows_per_inch > 0 ? gauge.rows_per_inch : 10.0;
    // A stitch is 1/s wide and 1/r high: the wider side is the one with the smaller count.
    double w = cell_mm, h = cell_mm;
    if (s > r)
        w = cell_mm * r / s;
    else
        h = cell_mm * s / r;
    // The smaller side stays legible, unless that would make the larger one unwieldy.
    const double small = std::min(w, h);
    if (small < MIN_CELL_MM) {
        const double grow = std::min(MIN_CELL_MM / small, MAX_CELL_MM / std::max(w, h));
        if (grow > 1) w *= grow, h *= grow;
    }
    return {mm(w), mm(h)};
}

Plan plan_pages(const chart::Chart& chart, const Options& options) {
    Plan plan;
    plan.paper = paper_size_pt(options.paper);
    plan.cell = cell_size_pt(chart.gauge, options.cell_mm);
    plan.grid_left_pt = mm(MARGIN_MM) + mm(LABEL_MM);
    plan.grid_top_pt = mm(MARGIN_MM) + mm(HEADER_MM) + mm(LABEL_MM);
    const double area_w = plan.paper.width - 2 * plan.grid_left_pt;
    const double area_h = plan.paper.height - plan.grid_top_pt - mm(MARGIN_MM) - mm(LABEL_MM);
    // A tile holds at least one line of its own beside the repeated ones.
    plan.columns_per_page = std::max(OVERLAP + 1, static_cast<int>(area_w / plan.cell.width));
    plan.rows_per_page = std::max(OVERLAP + 1, static_cast<int>(area_h / plan.cell.height));

    const std::vector<int> xs = part_starts(chart.width, plan.columns_per_page);
    const std::vector<int> ys = part_starts(chart.height, plan.rows_per_page);
    plan.tiles_across = static_cast<int>(xs.size());
    plan.tiles_down = static_cast<int>(ys.size());
    for (int row = 0; row < plan.tiles_down; ++row)
        for (int column = 0; column < plan.tiles_across; ++column) {
            Tile t;
            t.x0 = xs[column];
            t.x1 = std::min(chart.width, t.x0 + plan.columns_per_page);
            t.y0 = ys[row];
            t.y1 = std::min(chart.height, t.y0 + plan.rows_per_page);
            t.repeat_x = column > 0 ? OVERLAP : 0;
            t.repeat_y = row > 0 ? OVERLAP : 0;
            t.column = column;
            t.row = row;
            plan.tiles.push_back(t);
        }
    const int lines = static_cast<int>(key_lines(chart).size());
    const int per_page = key_lines_per_page(plan.paper);
    plan.key_pages = std::max(1, (lines + per_page - 1) / per_page);
    plan.first_chart_page = 2 + plan.key_pages;
    plan.chart_passes = options.style == Style::both ? 2 : 1;
    plan.total_pages = 1 + plan.key_pages + plan.chart_passes * static_cast<int>(plan.tiles.size());
    return plan;
}

} // namespace pattern
