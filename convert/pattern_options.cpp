// The options of the PDF pattern, in the converter's option table.
#include <algorithm>
#include <filesystem>

#include "convert/options.h"

namespace convert {

namespace {

// A decimal number from low to high, or what is wrong with the text.
std::optional<Value_error> set_decimal(double& field, std::string_view value, double low,
                                       double high, const std::string& what) {
    // The field is written only after both checks pass, so a refused value leaves the earlier
    // setting as it was. Both limits are allowed values. Text that isn't a number and a number
    // outside the limits give the same wording, but the second goes through out_of_range.
    const std::optional<double> v = decimal_number(value);
    if (!v) return "must be " + what;
    if (*v < low || *v > high) return out_of_range("must be " + what);
    field = *v;
    return std::nullopt;
}

} // namespace

// Each entry holds the option's name, the placeholder for its value, its help text and a function
// that checks the value and stores it. The function returns nullopt on success, otherwise what is
// wrong. Those functions run again in kept_settings, so they should depend on nothing but the
// value they are given.
void add_pattern_options(std::vector<Option_entry>& t) {
    using V = std::string_view;
    t.push_back({"paper", "SIZE", "pattern paper: a4 (default) or letter",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     const std::string p = lower_case(v);
                     if (p != "a4" && p != "letter") return "must be a4 or letter";
                     // Only the two accepted words reach this line, so anything but a4 is letter.
                     // A third size needs a change here as well as in the check above.
                     o.pattern.paper = p == "a4" ? pattern::Paper::a4 : pattern::Paper::letter;
                     return std::nullopt;
                 }});
    t.push_back({"cell", "MM", "pattern cell's larger side in mm (2 to 20, default 3)",
                 [](Options& o, V v) {
                     // The limits come from constants, but the help and the error text spell them
                     // out as 2 to 20; all have to change together.
                     return set_decimal(o.pattern.cell_mm, v, pattern::MIN_CELL_MM,
                                        pattern::MAX_CELL_MM, "a size in mm from 2 to 20");
                 }});
    t.push_back({"style", "STYLE", "colour (default), symbols or both",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     const std::string s = lower_case(v);
                     if (s == "colour" || s == "color")
                         o.pattern.style = pattern::Style::colour;
                     else if (s == "symbols")
                         o.pattern.style = pattern::Style::symbols;
                     else if (s == "both")
                         o.pattern.style = pattern::Style::both;
                     else
                         return "must be colour, symbols or both";
                     return std::nullopt;
                 }});
    t.push_back({"title", "TEXT",
                 "pattern title, at most 200 characters (default the input's name)",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     // An empty title is refused because pattern_options_for reads it as no title
                     // and puts the default in its place.
                     if (v.empty()) return "must not be empty";
                     // A title that is too long is refused here, while one from a chart or a file
                     // name is shortened by cut_title.
                     if (pattern::characters_in(v) > pattern::MAX_TITLE)
                         return "at most " + std::to_string(pattern::MAX_TITLE) + " characters";
                     o.pattern.title = std::string(v);
                     o.title_given = true;
                     return std::nullopt;
                 }});
    t.push_back({"fabric", "C", "fabric count for the skeins, and without --gauge the gauge (C,C)",
                 [](Options& o, V v) {
                     // Read into a local first, so fabric_count is assigned only when the value
                     // has passed.
                     double count = 0;
                     auto wrong = set_decimal(count, v, 1, 100, "a count from 1 to 100");
                     if (!wrong) o.pattern.fabric_count = count;
                     return wrong;
                 }});
    t.push_back({"strands", "K", "strands of floss in the needle (1 to 6, default 2)",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     const std::optional<long> n = whole_number(v);
                     if (!n) return "must be a whole number from 1 to 6";
                     if (*n < 1 || *n > 6)
                         return out_of_range("must be a whole number from 1 to 6");
                     // The range check is made on the long, so the narrowing to int can't change
                     // the value.
                     o.pattern.strands = static_cast<int>(*n);
                     return std::nullopt;
                 }});
    t.push_back({"yarn-per-stitch", "CM", "yarn for one stitch: metres per colour in the key",
                 [](Options& o, V v) {
                     double cm = 0;
                     auto wrong = set_decimal(cm, v, 0.01, 100, "a length in cm from 0.01 to 100");
                     if (!wrong) o.pattern.yarn_per_stitch_cm = cm;
                     return wrong;
                 }});
    // This name isn't among KEPT_SETTINGS, so kept_settings passes over it: the order belongs to
    // the run, not to the chart.
    t.push_back({"key-order", "ORDER", "the key's order: number (default), symbol or count",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     const std::string k = lower_case(v);
                     if (k == "number")
                         o.pattern.key_order = pattern::Key_order::number;
                     else if (k == "symbol")
                         o.pattern.key_order = pattern::Key_order::symbol;
                     else if (k == "count")
                         o.pattern.key_order = pattern::Key_order::count;
                     else
                         return "must be number, symbol or count";
                     return std::nullopt;
                 }});
    t.push_back({"knitting", "WAY", "flat or round: rows numbered from the bottom",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     const std::string k = lower_case(v);
                     if (k == "flat")
                         o.pattern.knitting = pattern::Knitting::flat;
                     else if (k == "round")
                         o.pattern.knitting = pattern::Knitting::round;
                     else if (k == "none")
                         o.pattern.knitting = pattern::Knitting::none;
                     else
                         return "must be flat or round";
                     return std::nullopt;
                 }});
}

namespace {

// The options that set one of the settings a chart keeps.
constexpr std::string_view KEPT_SETTINGS[] = {"paper",  "cell",    "style",           "title",
                                              "fabric", "strands", "yarn-per-stitch", "knitting"};

} // namespace

// Gives the chart's settings with those from the command line laid over them. Working on a scratch
// Options lets the table's own functions do the storing, while neither argument is changed.
chart::Pattern_settings kept_settings(const chart::Pattern_settings& chart_settings,
                                      const Options& options) {
    // The options given are applied again, in their order, over the chart's settings; they
    // were checked when the command line was read.
    Options scratch;
    // The cast assigns only the Pattern_settings part of scratch.pattern; the members that
    // pattern::Options adds keep their defaults.
    static_cast<chart::Pattern_settings&>(scratch.pattern) = chart_settings;
    for (const auto& [name, value] : options.given) {
        // Options outside the list are skipped, so their functions don't run a second time. When
        // one is given twice the later wins: paper a4, then paper letter, leaves letter.
        if (std::find(std::begin(KEPT_SETTINGS), std::end(KEPT_SETTINGS), name) ==
            std::end(KEPT_SETTINGS))
            continue;
        if (const Option_entry* entry = find_option(name)) entry->apply(scratch, value);
    }
    return scratch.pattern;
}

// Takes the settings a chart keeps from the chart and the rest, such as the key's order, from the
// options. The chart's replace that whole part, even values given on the command line, so those
// count only if they are already in chart.pattern, as kept_settings merges them.
pattern::Options pattern_options_for(const chart::Chart& chart, const Options& options) {
    pattern::Options out = options.pattern;
    static_cast<chart::Pattern_settings&>(out) = chart.pattern;
    // The default is filled in only after the chart's settings are copied, since that copy
    // overwrites the title.
    if (out.title.empty()) out.title = default_title(options.input);
    out.title = cut_title(out.title);
    return out;
}

std::string default_title(const std::string& input) {
    // Drops the folder and the last extension only: "charts/rose.v2.oxs" gives "rose.v2". An empty
    // input has an empty stem and gets the fixed title.
    const std::string stem = std::filesystem::path(input).stem().string();
    return stem.empty() ? "Untitled" : cut_title(stem);
}

std::string cut_title(std::string title) {
    std::size_t characters = 0;
    // Counts UTF-8 characters by their first byte, passing over continuation bytes, which have the
    // form 10xxxxxx. The cut falls on the first byte of the character beyond the limit, so none is
    // split: with a limit of 200, a title of 201 two-byte characters is cut at byte 400. A title
    // within the limit comes back unchanged.
    for (std::size_t i = 0; i < title.size(); ++i) {
        if ((static_cast<unsigned char>(title[i]) & 0xC0) == 0x80) continue;
        if (++characters > pattern::MAX_TITLE) {
            title.resize(i);
            break;
        }
    }
    return title;
}

} // namespace convert
