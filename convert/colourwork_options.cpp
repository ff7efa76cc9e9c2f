// The options of knitting colourwork, in the converter's option table.
#include <algorithm>
#include <cmath>

#include "convert/options.h"
#include "import/stranded.h"

namespace convert {

namespace {

// Stores the number in field only when it lies in low..high; otherwise field keeps its value. Text
// that is no whole number and a number outside the range get the same words, but the second goes
// through out_of_range, which in the end makes the exit status 1 instead of 2.
std::optional<Value_error> set_whole(int& field, std::string_view value, int low, int high) {
    const std::optional<long> n = whole_number(value);
    const std::string text =
        "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    if (!n) return text;
    if (*n < low || *n > high) return out_of_range(text);
    field = static_cast<int>(*n);
    return std::nullopt;
}

// Looks in the list that parse_options fills, where names carry their dashes and "--colors" is
// entered as "--colours". Only options listed there under making_the_chart can be found; for
// another name the answer is no even when the user gave it.
bool given(const Options& o, std::string_view name) {
    return std::find(o.reduction_given.begin(), o.reduction_given.end(),
                     "--" + std::string(name)) != o.reduction_given.end();
}

} // namespace

// Each handler checks its own value and nothing else, because --per-row may come before
// --colourwork on the command line. How the options fit together is checked in settle_colourwork.
void add_colourwork_options(std::vector<Option_entry>& t) {
    using V = std::string_view;
    using chart::Colourwork_kind;
    t.push_back({"colourwork", "KIND", "stranded or intarsia knitting: the chart keeps its rules",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     const std::string k = lower_case(v);
                     if (k == "stranded")
                         o.reduce.colourwork.kind = Colourwork_kind::stranded;
                     else if (k == "intarsia")
                         o.reduce.colourwork.kind = Colourwork_kind::intarsia;
                     else if (k == "none")
                         o.reduce.colourwork.kind = Colourwork_kind::none;
                     else
                         return "must be stranded, intarsia or none";
                     return std::nullopt;
                 }});
    t.push_back(
        {"per-row", "N", "stranded: colours in one row (1 to 8, default 2)", [](Options& o, V v) {
             return set_whole(o.reduce.colourwork.per_row, v, 1, chart::MAX_PER_ROW);
         }});
    t.push_back({"float", "F", "stranded: longest run of one colour (default an inch)",
                 [](Options& o, V v) {
                     return set_whole(o.reduce.colourwork.max_run, v, 1, chart::MAX_RUN);
                 }});
    t.push_back({"min-area", "K", "intarsia: smaller areas merge into a neighbour (default 4)",
                 [](Options& o, V v) {
                     return set_whole(o.reduce.colourwork.min_area, v, 1, chart::MAX_MIN_AREA);
                 }});
}

// Runs after settle_defaults, whose results it needs: the gauge, perhaps taken from the fabric
// count, and the knitting, which is no longer none once a kind of colourwork is chosen.
std::optional<Usage_error> settle_colourwork(Options& o) {
    using chart::Colourwork_kind;
    chart::Colourwork& work = o.reduce.colourwork;
    const bool stranded = work.kind == Colourwork_kind::stranded;
    const bool intarsia = work.kind == Colourwork_kind::intarsia;
    // These options are refused rather than ignored, also with --colourwork none.
    for (const char* name : {"per-row", "float"})
        if (given(o, name) && !stranded)
            return Usage_error{"--" + std::string(name), "only with --colourwork stranded"};
    if (given(o, "min-area") && !intarsia)
        return Usage_error{"--min-area", "only with --colourwork intarsia"};
    if (stranded && o.reduce.dither)
        return Usage_error{"--dither", "not with --colourwork stranded: each row is placed by "
                                       "the row search"};
    if (stranded && given(o, "clean"))
        return Usage_error{"--clean", "not with --colourwork stranded: each row is placed by "
                                      "the row search"};
    // Without colourwork the remaining settings keep what the other options gave them.
    if (work.kind == Colourwork_kind::none) return std::nullopt;
    // Six colours replace the converter's usual 12 unless the user chose a number. The longest run
    // below is the whole stitches in an inch, but at least 3: a gauge of 5.5 gives 5, a gauge of 2
    // gives 3.
    if (!given(o, "colours")) o.reduce.colours = 6;
    // A float longer than about an inch catches fingers.
    if (!given(o, "float"))
        work.max_run = std::max(3, static_cast<int>(std::floor(o.reduce.gauge.stitches_per_inch)));
    o.reduce.round = o.pattern.knitting == pattern::Knitting::round;
    if (stranded) {
        // Counted after the default number of colours is set, and before the picture is opened, so
        // that a search too large for each row is refused at once. The true at the end of the
        // error marks a value out of range.
        const long sets = import::colour_sets(o.reduce.colours, work.per_row);
        if (sets > import::MAX_COLOUR_SETS)
            return Usage_error{"--per-row",
                               std::to_string(std::min(work.per_row, o.reduce.colours)) + " of " +
                                   std::to_string(o.reduce.colours) + " colours make " +
                                   std::to_string(sets) + " sets to try in every row, more than " +
                                   std::to_string(import::MAX_COLOUR_SETS) +
                                   ": ask for fewer --colours or a smaller --per-row",
                               true};
    }
    return std::nullopt;
}

} // namespace convert
