// The converter's command line: the options as a table (name, value, help, how it sets
// the options), parsed into one Options value; the help text is made from the same table.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "import/make_chart.h"
#include "import/picture.h"
#include "pattern/pattern.h"

namespace convert {

// The kind of output, chosen by OUTPUT's extension.
enum class Output_kind { chart, picture, png, csv, pdf, oxs };
std::optional<Output_kind> output_kind(std::string_view path);

struct Options {
    std::string input, output;
    import::Size_request size;
    import::Reduce_options reduce;
    pattern::Options pattern; // for a .pdf OUTPUT
    bool title_given = false;
    bool threads_given = false, gauge_given = false, clean_given = false;
    // --only: the file listing the threads to choose among (numbers, or an earlier key).
    std::string only_file;
    // The options given that make the chart from a picture (size, gauge, colours), as
    // "--colours", in the order first given: a chart file in is taken without them.
    std::vector<std::string> reduction_given;
    // Every option given, by its name without "--", with its value ("" for a flag), in order.
    std::vector<std::pair<std::string, std::string>> given;
    bool help = false, version = false;
};

// What is wrong with an option's value: not of its kind at all (a usage error), or of its
// kind but out of range (the command fails as a bad input does).
struct Value_error {
    std::string text;
    bool out_of_range = false;
    Value_error(std::string t, bool range = false) : text(std::move(t)), out_of_range(range) {}
    Value_error(const char* t) : text(t) {}
};
inline Value_error out_of_range(std::string text) {
    return {std::move(text), true};
}

// One option: --name, or --name VALUE / --name=VALUE when value is not empty. apply sets it
// and returns what is wrong with the value, if anything.
struct Option_entry {
    std::string_view name;
    std::string_view value; // as the help shows it: "N", "S,R"; empty for a flag
    std::string_view help;
    std::function<std::optional<Value_error>(Options&, std::string_view)> apply;
};

// Every option, in the order the help lists them.
const std::vector<Option_entry>& option_table();
// The option of that name (without its "--"), or null when there is none.
const Option_entry* find_option(std::string_view name);

// A command line that cannot be used: what it names (an option, or "usage") and why.
struct Usage_error {
    std::string name, text;
    bool out_of_range = false; // a value out of its range: exit status 1, not 2
};

// Parses the arguments after the program name. --help and --version need no operands;
// otherwise exactly INPUT and OUTPUT.
std::variant<Options, Usage_error> parse_options(std::span<const char* const> args);

std::string help_text();

// The thread ranges --threads takes, from the range tables, then "none": "dmc, anchor,
// madeira or none" (with "(default)" after the first, the default range, when marked).
std::string thread_range_choices(bool default_marked);

// The text with A to Z as a to z: option values are taken in any case.
std::string lower_case(std::string_view text);

// The options of knitting colourwork (colourwork_options.cpp), appended to the table, and
// what follows from them once the whole command line is read: the defaults that depend on
// other options (six colours, a float of an inch at the gauge), and the options that do
// not go together.
void add_colourwork_options(std::vector<Option_entry>& table);
std::optional<Usage_error> settle_colourwork(Options& options);

// The options of the PDF pattern (pattern_options.cpp), appended to the table.
void add_pattern_options(std::vector<Option_entry>& table);
// The pattern's title when none is given: the input's name without its extension.
std::string default_title(const std::string& input);
// A title cut to the longest a pattern takes (pattern::MAX_TITLE characters).
std::string cut_title(std::string title);
// The pattern settings a chart keeps: those it came with (the defaults for a picture),
// with each pattern option given on the command line taking the place of its setting.
chart::Pattern_settings kept_settings(const chart::Pattern_settings& chart_settings,
                                      const Options& options);
// The options the PDF is made with: the chart's settings, the key's order, and for a chart
// without a title the input's name; a title read in, cut to the longest a pattern takes.
pattern::Options pattern_options_for(const chart::Chart& chart, const Options& options);

// A gauge as stitches and rows per inch, "10,12", or over a length of swatch, "22,30/4in"
// or "22,30/10cm"; none for any other text.
std::optional<chart::Gauge> gauge_value(std::string_view text);

// Number parsing for option values: the whole text, in range.
std::optional<long> whole_number(std::string_view text);
std::optional<double> decimal_number(std::string_view text);
// A length with its unit, "7.5in", "19cm" or "190mm", in inches.
std::optional<double> length_inches(std::string_view text);

} // namespace convert
