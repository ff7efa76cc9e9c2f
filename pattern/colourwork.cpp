/*
 * Gathers what the pages say about a chart's colourwork, then puts it into words. colourwork_notes
 * collects the facts for the chart's own kind and leaves the other kind's fields empty.
 * colourwork_key_text picks its wording by the kind stored in those notes and takes the limits it
 * quotes from the Colourwork passed beside them, so both calls need the same one. The notes count
 * rows from the top, while the text counts them from the bottom.
 */
#include "pattern/colourwork.h"

#include <algorithm>

namespace pattern {

double bobbin_yarn_metres(long stitches, double cm_per_stitch) {
    // 100 stitches at 1.5 cm take 150 cm, plus 15 cm at each end: 180 cm, so 1.8 m.
    return (static_cast<double>(stitches) * cm_per_stitch + 2 * BOBBIN_END_CM) / 100.0;
}

Colourwork_notes colourwork_notes(const chart::Chart& chart, const chart::Colourwork& work,
                                  bool round) {
    Colourwork_notes notes;
    notes.kind = work.kind;
    if (work.kind == chart::Colourwork_kind::stranded) {
        for (int y = 0; y < chart.height; ++y) {
            // A view into the chart's own stitches, not a copy. The cast comes before the
            // multiplication so that the offset of a late row is not worked out in int.
            const std::span<const uint8_t> row(chart.stitches.data() +
                                                   static_cast<size_t>(y) * chart.width,
                                               static_cast<size_t>(chart.width));
            notes.row_symbols.push_back(chart::row_symbols(row));
            notes.widest =
                std::max(notes.widest, static_cast<int>(notes.row_symbols.back().size()));
        }
        notes.rows_over = chart::rows_over_rules(chart, {work.per_row, work.max_run, round});
    } else if (work.kind == chart::Colourwork_kind::intarsia) {
        notes.bobbins = chart::bobbins(chart, round);
        notes.bobbins_per_row = chart::bobbins_per_row(chart);
        for (int n : notes.bobbins_per_row)
            notes.widest = std::max(notes.widest, n);
    }
    return notes;
}

std::string colourwork_key_text(const Colourwork_notes& notes, const chart::Colourwork& work,
                                bool round, int chart_height) {
    using chart::Colourwork_kind;
    const auto count = [](long n, const char* one, const char* many) {
        std::string s = std::to_string(n);
        s.append(" ").append(n == 1 ? one : many);
        return s;
    };
    if (notes.kind == Colourwork_kind::stranded) {
        std::string text = "Stranded colourwork: at most " +
                           count(work.per_row, "colour", "colours") +
                           " in a row; in a row of two or more, no run of one colour longer "
                           "than " +
                           count(work.max_run, "stitch", "stitches") + ", so no float is longer. ";
        if (round) text += "Worked in the round: the end of each row runs on into its start. ";
        text += "Each row ends with the symbols of the colours it uses.";
        if (!notes.rows_over.empty()) {
            // Rows as the chart numbers them, from the bottom, lowest first.
            std::vector<int> rows;
            // In a chart of 40 rows, y = 39 is row 1 and y = 0 is row 40.
            for (int y : notes.rows_over)
                rows.push_back(chart_height - y);
            // The flip reverses the order, so rows found from the top down would otherwise be
            // listed highest first.
            std::sort(rows.begin(), rows.end());
            text.append(" ");
            text.append(count(static_cast<long>(rows.size()), "row breaks", "rows break"));
            text.append(" these rules: ");
            // With 15 rows the count still says 15, but twelve are named and "and more" follows.
            const size_t shown = std::min<size_t>(rows.size(), 12);
            for (size_t i = 0; i < shown; ++i) {
                if (i) text.append(", ");
                text.append(std::to_string(rows[i]));
            }
            text += rows.size() > shown ? " and more." : ".";
        }
        return text;
    }
    if (notes.kind == Colourwork_kind::intarsia)
        return "Intarsia: each area of one colour is knitted from its own bobbin, its number "
               "in the stitch where the knitting reaches it first; areas of fewer than " +
               count(work.min_area, "stitch", "stitches") +
               " were merged into a neighbour. Each row ends with the number of bobbins it "
               "uses.";
    return "";
}

} // namespace pattern
