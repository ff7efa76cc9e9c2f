// Page planning: the paper, the cell's shape at the gauge, and how the chart is cut into
// tiles of even size that repeat two rows or columns of their neighbours.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "pattern/colourwork.h"
#include "pattern/extras.h"
#include "pattern/layout.h"
#include "pattern/pattern.h"

namespace pattern {

namespace {

// Cuts n lines into as few parts of at most `per_page` as will hold them, each after the
// first beginning with the last `OVERLAP` lines of the one before, and all of one size give
// or take a line (the larger ones first), so that no page is left with a sliver. Returns
// each part's first line and its end.
std::vector<std::pair<int, int>> parts(int n, int per_page) {
    if (n <= per_page) return {{0, n}};
    // Every part but the first adds per_page - OVERLAP lines of its own.
    const int step = per_page - OVERLAP;
    const int count = 1 + (n - per_page + step - 1) / step;
    // The parts' sizes add up to the lines and the repeated ones.
    const int shown = n + OVERLAP * (count - 1);
    std::vector<std::pair<int, int>> out;
    int start = 0;
    for (int i = 0; i < count; ++i) {
        const int size = shown / count + (i < shown % count ? 1 : 0);
        out.emplace_back(start, start + size);
        start += size - OVERLAP;
    }
    return out;
}

} // namespace

int key_lines_per_page(const Size_pt& paper) {
    const double height = paper.height - 2 * mm(MARGIN_MM) - mm(HEADER_MM) - 2 * mm(KEY_LINE_MM);
    return std::max(1, static_cast<int>(height / mm(KEY_LINE_MM)));
}

int bobbin_lines_per_page(const Size_pt& paper) {
    const double height = paper.height - 2 * mm(MARGIN_MM) - mm(HEADER_MM) - 2 * mm(BOBBIN_LINE_MM);
    return std::max(1, static_cast<int>(height / mm(BOBBIN_LINE_MM)));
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
    const Colourwork_notes notes =
        colourwork_notes(chart, options.colourwork, options.knitting == Knitting::round);
    // Each stranded row ends with its colours' symbols in squares of the row's height, an
    // intarsia row with its count of bobbins, beyond the row numbers.
    if (notes.kind == chart::Colourwork_kind::stranded)
        plan.notes_pt = notes.widest * plan.cell.height + mm(1);
    else if (notes.kind == chart::Colourwork_kind::intarsia)
        plan.notes_pt = 0.64 * NOTE_PT * std::to_string(notes.widest).size() + mm(1);
    const double area_w = plan.paper.width - 2 * plan.grid_left_pt - plan.notes_pt;
    const double area_h = plan.paper.height - plan.grid_top_pt - mm(MARGIN_MM) - mm(LABEL_MM);
    // A tile holds at least one line of its own beside the repeated ones.
    plan.columns_per_page = std::max(OVERLAP + 1, static_cast<int>(area_w / plan.cell.width));
    plan.rows_per_page = std::max(OVERLAP + 1, static_cast<int>(area_h / plan.cell.height));

    const auto xs = parts(chart.width, plan.columns_per_page);
    const auto ys = parts(chart.height, plan.rows_per_page);
    plan.tiles_across = static_cast<int>(xs.size());
    plan.tiles_down = static_cast<int>(ys.size());
    for (int row = 0; row < plan.tiles_down; ++row)
        for (int column = 0; column < plan.tiles_across; ++column) {
            Tile t;
            std::tie(t.x0, t.x1) = xs[column];
            std::tie(t.y0, t.y1) = ys[row];
            t.repeat_x = column > 0 ? OVERLAP : 0;
            t.repeat_y = row > 0 ? OVERLAP : 0;
            t.column = column;
            t.row = row;
            plan.tiles.push_back(t);
        }
    // The key's last page also says the rules of colourwork, in the room of two lines.
    const int lines = static_cast<int>(key_lines(chart).size()) +
                      (notes.kind == chart::Colourwork_kind::none ? 0 : 2);
    const int per_page = key_lines_per_page(plan.paper);
    plan.key_pages = std::max(1, (lines + per_page - 1) / per_page);
    if (notes.kind == chart::Colourwork_kind::intarsia) {
        const int bobbins = static_cast<int>(notes.bobbins.size());
        const int per_bobbin_page = bobbin_lines_per_page(plan.paper);
        plan.bobbin_pages = std::max(1, (bobbins + per_bobbin_page - 1) / per_bobbin_page);
        plan.key_pages += plan.bobbin_pages;
    }
    plan.extras_key_pages = extras_key_pages(chart, plan.paper);
    plan.first_chart_page = 2 + plan.key_pages + plan.extras_key_pages;
    plan.chart_passes = options.style == Style::both ? 2 : 1;
    plan.total_pages = 1 + plan.key_pages + plan.extras_key_pages + plan.chart_passes * static_cast<int>(plan.tiles.size());
    return plan;
}

} // namespace pattern
