/*
 * Turns the command line into a settled Options, or into the first Usage_error met. parse_options
 * looks each name up in one table, built once, whose entries carry both the help text and the
 * function that checks and stores the value; help_text walks the same table, so the two cannot
 * drift apart. Options may come in any order, so rules between them wait until the arguments have
 * been read. settle_defaults then fills in what follows from other options, and settle_colourwork,
 * which relies on those results, runs last.
 */
#include "convert/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "import/stranded.h"

namespace convert {

// Goes byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF, which a byte from 0x80 up is where char is signed.
std::string lower_case(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// With two ranges a and b and the default marked this gives "a (default), b or none". The first
// range is the one marked because settle_defaults takes the front of the same list.
std::string thread_range_choices(bool default_marked) {
    std::string out;
    const auto ranges = import::thread_ranges();
    for (size_t i = 0; i < ranges.size(); ++i) {
        out += ranges[i].id;
        if (i == 0 && default_marked) out += " (default)";
        out += i + 1 < ranges.size() ? ", " : " or ";
    }
    return out + "none";
}

namespace {

std::optional<Value_error> set_count(int& field, std::string_view value, int low, int high,
                                     std::string_view what) {
    std::optional<long> n = whole_number(value);
    std::string text = "must be a whole number of " + std::string(what) + " from " +
                       std::to_string(low) + " to " + std::to_string(high);
    if (!n) return text;
    if (*n < low || *n > high) return out_of_range(text);
    field = static_cast<int>(*n);
    return std::nullopt;
}

std::optional<Value_error> set_length(double& field, std::string_view value) {
    std::optional<double> inches = length_inches(value);
    const char* text = "must be a length with its unit, such as 7.5in or 19cm";
    if (!inches) return text;
    // Zero is what this catches: decimal_number takes no sign, so "-3cm" has already failed as
    // malformed.
    if (*inches <= 0) return out_of_range(text);
    field = *inches;
    return std::nullopt;
}

// Two numbers with a comma between them.
std::optional<std::pair<double, double>> pair_of(std::string_view value) {
    // Splits at the first comma. A second one stays in the right half, where decimal_number
    // refuses it, so "1,2,3" is no pair.
    size_t comma = value.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto x = decimal_number(value.substr(0, comma));
    auto y = decimal_number(value.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

std::optional<chart::Rgb> hex_colour(std::string_view value) {
    if (value.size() != 7 || value[0] != '#') return std::nullopt;
    unsigned v = 0;
    auto [end, ec] = std::from_chars(value.data() + 1, value.data() + 7, v, 16);
    // from_chars stops without an error at the first character that is no hex digit, so "#12345g"
    // is caught only by comparing where it ended.
    if (ec != std::errc() || end != value.data() + 7) return std::nullopt;
    // Each cast keeps the low eight bits of the shifted value: #FF8000 gives 255, 128 and 0.
    return chart::Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v)};
}

std::optional<Value_error> set_flag(bool& field) {
    field = true;
    return std::nullopt;
}

// The order of the entries is the order in which the help shows them. The handlers run while the
// arguments are still being read, so they must not rely on another option having been seen.
std::vector<Option_entry> make_table() {
    using V = std::string_view;
    std::vector<Option_entry> t;
    t.push_back({"stitches", "W", "chart width in stitches (1 to 640)", [](Options& o, V v) {
                     return set_count(o.size.stitches, v, 1, chart::MAX_WIDTH, "stitches");
                 }});
    t.push_back({"rows", "H", "chart height in rows (1 to 480)", [](Options& o, V v) {
                     return set_count(o.size.rows, v, 1, chart::MAX_HEIGHT, "rows");
                 }});
    t.push_back({"width", "LENGTH", "finished width (7.5in, 19cm), in stitches by the gauge",
                 [](Options& o, V v) { return set_length(o.size.width_inches, v); }});
    t.push_back({"height", "LENGTH", "finished height, in rows by the gauge",
                 [](Options& o, V v) { return set_length(o.size.height_inches, v); }});
    t.push_back({"gauge", "S,R[/LENGTH]",
                 "stitches and rows per inch, or in a swatch of that length, such as "
                 "22,30/4in or 22,30/10cm (default 10,10, or the --fabric count)",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     const char* text = "must be two numbers with a comma, per inch (10,12) or "
                                        "per length (22,30/4in), from 1 to 100 per inch";
                     std::optional<chart::Gauge> g = gauge_value(v);
                     if (!g) return text;
                     // Tested after the division by the swatch, so 22,30/4in counts as 5.5 and 7.5
                     // and passes, while 0.5,10 is out of range.
                     if (g->stitches_per_inch < 1 || g->rows_per_inch < 1 ||
                         g->stitches_per_inch > 100 || g->rows_per_inch > 100)
                         return out_of_range(text);
                     // Two copies of the gauge are kept, one for working out the size and one for
                     // the reduction, and they have to stay equal; settle_defaults sets both as
                     // well.
                     o.size.gauge = o.reduce.gauge = *g;
                     o.gauge_given = true;
                     return std::nullopt;
                 }});
    t.push_back({"colours", "N", "at most N colours, one symbol each (1 to 253, default 12)",
                 [](Options& o, V v) {
                     return set_count(o.reduce.colours, v, 1, chart::SYMBOLS, "colours");
                 }});
    // Static, so that the text lives as long as the table that is built from it.
    static const std::string threads_help =
        thread_range_choices(true) + " (free colours, the default with --knitting)";
    t.push_back(
        {"threads", "RANGE", threads_help, [](Options& o, V v) -> std::optional<Value_error> {
             std::string id = lower_case(v);
             // Set for "none" too: otherwise settle_defaults would take the missing range for one
             // not chosen and put the default back.
             o.threads_given = true;
             if (id == "none") {
                 o.reduce.threads.reset();
                 return std::nullopt;
             }
             o.reduce.threads = import::find_thread_range(id);
             if (!o.reduce.threads) return "must be " + thread_range_choices(false);
             return std::nullopt;
         }});
    t.push_back({"only", "FILE",
                 "choose only among these threads: numbers one a line (# comments), or the "
                 ".csv key of an earlier chart",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     // An empty name would look later as if --only had not been given, since
                     // only_file being empty is the test for that.
                     if (v.empty()) return "must name a file";
                     // Only the name is kept here; the file is read when a picture is converted.
                     o.only_file = std::string(v);
                     return std::nullopt;
                 }});
    t.push_back({"dither", "MODE", "none (default) or fs (Floyd-Steinberg in linear light)",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     std::string m = lower_case(v);
                     if (m != "none" && m != "fs") return "must be none or fs";
                     o.reduce.dither = m == "fs";
                     return std::nullopt;
                 }});
    t.push_back(
        {"clean", "N",
         "merge islands of fewer than N stitches (1 to 100, default 2; 1, no cleaning, with "
         "--dither fs)",
         [](Options& o, V v) {
             // Remembered so that settle_defaults can tell a --clean 2 the user asked for from the
             // default, and leaves it on a dithered chart.
             o.clean_given = true;
             return set_count(o.reduce.clean, v, 1, 100, "stitches");
         }});
    t.push_back({"empty", "#RRGGBB", "stitches of this colour (within CIEDE2000 2.0) are empty",
                 [](Options& o, V v) -> std::optional<Value_error> {
                     // Stored before it is checked; a bad colour leaves the field empty, and the
                     // error ends the parsing.
                     o.reduce.empty = hex_colour(v);
                     if (!o.reduce.empty) return "must be a colour such as '#ffffff'";
                     return std::nullopt;
                 }});
    add_colourwork_options(t);
    add_pattern_options(t);
    t.push_back(
        {"help", "", "show this help and exit", [](Options& o, V) { return set_flag(o.help); }});
    t.push_back({"version", "", "show the version and exit",
                 [](Options& o, V) { return set_flag(o.version); }});
    return t;
}

// The defaults that follow from other options: a fabric count without a gauge is the
// gauge, so that sizes and skeins follow the fabric; a chart is in DMC threads unless it
// is knitted (yarn is not a thread range) or the threads were chosen; a dithered chart is
// not cleaned unless asked; colourwork is knitting.
void settle_defaults(Options& o) {
    // --fabric 14 without --gauge gives 14 stitches and 14 rows per inch. A gauge that was given
    // wins.
    if (o.pattern.fabric_count && !o.gauge_given) {
        const auto count = static_cast<float>(*o.pattern.fabric_count);
        o.size.gauge = o.reduce.gauge = {count, count};
    }
    // Cleaning would merge the single stitches that dithering places on purpose.
    if (o.reduce.dither && !o.clean_given) o.reduce.clean = 1;
    // Colourwork is knitted: flat unless the knitting says otherwise.
    if (o.reduce.colourwork.kind != chart::Colourwork_kind::none &&
        o.pattern.knitting == pattern::Knitting::none)
        o.pattern.knitting = pattern::Knitting::flat;
    // Taken after colourwork has set the knitting; earlier, a stranded chart without --knitting
    // would count as not knitted and get the default threads.
    const bool knitted = o.pattern.knitting != pattern::Knitting::none;
    // --only needs a range to choose from, so it brings in the default range even for knitting.
    // With --threads none the range stays empty, and parse_options refuses the pair.
    if (!o.threads_given && (!knitted || !o.only_file.empty()))
        o.reduce.threads = import::thread_ranges().front();
}

// Text broken at blanks into lines of at most width characters, the later lines indented.
std::string wrapped(std::string_view text, size_t width, const std::string& indent) {
    // line counts the characters of the current line without the indent. At width 10, "merge
    // islands of" breaks after "merge", since 5 + 1 + 7 is more than 10, but "islands of" is
    // exactly 10 and stays together. A word longer than the width is not cut; it gets a line of
    // its own.
    std::string out;
    size_t line = 0;
    while (!text.empty()) {
        size_t end = text.find(' ');
        std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line > 0 && line + 1 + word.size() > width) {
            out.append("\n").append(indent);
            line = 0;
        } else if (line > 0) {
            // The blank counts towards the line as well, or lines would grow past the width.
            out += ' ', ++line;
        }
        out.append(word);
        line += word.size();
    }
    return out;
}

} // namespace

std::optional<Output_kind> output_kind(std::string_view path) {
    // The directory part goes first, so that the dot in "v1.2/chart" is not taken for the start of
    // an extension.
    size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    // A name that only begins with a dot, such as ".pdf", is a hidden file without an extension.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    std::string ext = lower_case(name.substr(dot + 1));
    if (ext == "cht") return Output_kind::chart;
    if (ext == "gif") return Output_kind::picture;
    if (ext == "png") return Output_kind::png;
    if (ext == "csv") return Output_kind::csv;
    if (ext == "pdf") return Output_kind::pdf;
    if (ext == "oxs") return Output_kind::oxs;
    return std::nullopt;
}

const std::vector<Option_entry>& option_table() {
    // Built at the first call and not changed afterwards, so the pointers that find_option returns
    // into it stay valid.
    static const std::vector<Option_entry> table = make_table();
    return table;
}

const Option_entry* find_option(std::string_view name) {
    const auto& table = option_table();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [&](const Option_entry& e) { return e.name == name; });
    return entry == table.end() ? nullptr : &*entry;
}

std::optional<chart::Gauge> gauge_value(std::string_view text) {
    // Without a slash the numbers are already per inch, and dividing by 1 leaves them alone. For
    // "22,30/4in" the length is 4, which gives 22 / 4 = 5.5 stitches and 30 / 4 = 7.5 rows.
    double swatch_inches = 1;
    if (size_t slash = text.find('/'); slash != std::string_view::npos) {
        std::optional<double> length = length_inches(text.substr(slash + 1));
        // A swatch of no length would make the divisions below meaningless.
        if (!length || *length <= 0) return std::nullopt;
        swatch_inches = *length;
        text = text.substr(0, slash);
    }
    auto p = pair_of(text);
    if (!p) return std::nullopt;
    return chart::Gauge{static_cast<float>(p->first / swatch_inches),
                        static_cast<float>(p->second / swatch_inches)};
}

std::optional<long> whole_number(std::string_view text) {
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up, so "12x" and "12.5" fail, as does a number too large for a
    // long. A minus sign is accepted: "-5" is a number here and is turned down by the caller's
    // range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> decimal_number(std::string_view text) {
    // strtod needs a terminated string, which a view does not promise.
    std::string s(text);
    // strtod would skip blanks and accept signs, "inf" and "nan"; asking for a digit or a point
    // first keeps these out.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.'))
        return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // A lone "." converts nothing and leaves end at the point, so it fails here; "1e999" overflows
    // to infinity and fails the second test.
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> length_inches(std::string_view text) {
    struct Unit {
        std::string_view suffix;
        double per_inch;
    };
    // per_inch is how many of the unit make an inch, so 19cm becomes 19 / 2.54, about 7.48 inches.
    const Unit units[] = {{"in", 1.0}, {"cm", 2.54}, {"mm", 25.4}};
    std::string t = lower_case(text);
    for (const Unit& u : units)
        if (t.size() > u.suffix.size() && t.ends_with(u.suffix)) {
            // The number must touch its unit: in "19 cm" the blank is left behind the digits and
            // decimal_number refuses it.
            auto n = decimal_number(std::string_view(t).substr(0, t.size() - u.suffix.size()));
            if (!n) return std::nullopt;
            return *n / u.per_inch;
        }
    return std::nullopt;
}

std::variant<Options, Usage_error> parse_options(std::span<const char* const> args) {
    Options o;
    std::vector<std::string> operands;
    bool only_operands = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A lone "-" counts as an operand, while "-x" is refused instead of being taken for a file
        // name. After "--" anything is an operand, so a file named "-x" can still be given.
        if (only_operands || arg.size() < 2 || arg.substr(0, 2) != "--") {
            if (!only_operands && arg.size() > 1 && arg[0] == '-')
                return Usage_error{std::string(arg), "unknown option (options are long: --help)"};
            operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            only_operands = true;
            continue;
        }
        std::string_view body = arg.substr(2);
        std::optional<std::string_view> value;
        size_t eq = body.find('=');
        // The value is cut out before body is shortened, as both come from the same view. The
        // split is at the first "=", so a value may contain more of them.
        if (eq != std::string_view::npos) value = body.substr(eq + 1), body = body.substr(0, eq);
        // The table knows only "colours"; shown, below, keeps the user's own spelling for the
        // messages.
        std::string name = body == "colors" ? "colours" : std::string(body);
        const Option_entry* entry = find_option(name);
        std::string shown = "--" + std::string(body);
        if (entry == nullptr) return Usage_error{shown, "unknown option"};
        if (entry->value.empty() && value) return Usage_error{shown, "takes no value"};
        // The next argument is taken as it is, even if it starts with dashes: in "--only --help"
        // the file is named "--help". Stepping i keeps it from being read again as an option.
        if (!entry->value.empty() && !value) {
            if (i + 1 >= args.size()) return Usage_error{shown, "needs a value"};
            value = args[++i];
        }
        // A repeated option is applied again, so for plain values the last one counts.
        if (auto wrong = entry->apply(o, value.value_or("")))
            return Usage_error{shown, wrong->text, wrong->out_of_range};
        o.given.emplace_back(name, value.value_or(""));
        // Options that shape the chart when it is made from a picture. The given() test of
        // settle_colourwork relies on this list, and so does the message that such options are
        // ignored for a chart file or a pattern; a new option of this sort has to be added here as
        // well as to the table.
        static constexpr std::string_view making_the_chart[] = {
            "stitches", "rows",  "width", "height",     "gauge",   "colours", "threads", "only",
            "dither",   "clean", "empty", "colourwork", "per-row", "float",   "min-area"};
        const std::string option = "--" + name;
        // Entered once however often it is repeated, so that the message does not name it twice.
        if (std::find(std::begin(making_the_chart), std::end(making_the_chart), name) !=
                std::end(making_the_chart) &&
            std::find(o.reduction_given.begin(), o.reduction_given.end(), option) ==
                o.reduction_given.end())
            o.reduction_given.push_back(option);
    }
    // Help and version need no operands, so they leave before the checks below. The loop has
    // already finished, so a wrong option beside --help is still an error.
    if (o.help || o.version) return o;
    settle_defaults(o);
    // Has to follow settle_defaults, which supplies the range when --threads was not given.
    if (!o.only_file.empty() && !o.reduce.threads)
        return Usage_error{"--only", "chooses among the threads of a range, not free colours"};
    if (operands.size() != 2)
        return Usage_error{"usage", operands.size() < 2
                                        ? "needs INPUT and OUTPUT (see --help)"
                                        : "takes only INPUT and OUTPUT (see --help)"};
    o.input = operands[0];
    o.output = operands[1];
    // The kind is looked up again from the same name when the output is made, and used there
    // without a test, so an unknown extension must stop here.
    if (!output_kind(o.output))
        return Usage_error{o.output, "the output's extension must be .cht, .gif, .png, .csv, "
                                     ".pdf or .oxs"};
    // A width of 0 means that none was given, as set_length does not accept zero.
    if (o.size.stitches && o.size.width_inches > 0)
        return Usage_error{"--width", "give --stitches or --width, not both"};
    if (o.size.rows && o.size.height_inches > 0)
        return Usage_error{"--height", "give --rows or --height, not both"};
    if (auto wrong = settle_colourwork(o)) return *wrong;
    return o;
}

std::string help_text() {
    std::string out =
        "Usage: gifcht-convert [OPTION]... INPUT OUTPUT\n"
        "Turns a picture, a chart file or an OXS pattern into a chart in real thread\n"
        "colours. Pictures are read in PNG, JPEG, WebP, TIFF, HEIF/HEIC, AVIF and GIF, up to\n"
        "100 megapixels (a baseline JPEG up to 400); other formats are refused. OUTPUT's\n"
        "extension chooses what is written: .cht a chart file for gifcht (F2), .gif a\n"
        "picture file (F1), .png one pixel per stitch, .csv the key, .pdf the pattern, .oxs\n"
        "an Open Cross Stitch pattern.\n\nOptions:\n";
    for (const Option_entry& s : option_table()) {
        std::string left = "  --";
        left.append(s.name);
        if (!s.value.empty()) left.append(" ").append(s.value);
        // Names and values fill a column of 24. One that reaches the edge gets its help on the
        // next line, so that at least one blank separates the two; the help has the remaining 56
        // columns.
        if (left.size() < 24)
            left.resize(24, ' ');
        else
            left.append("\n").append(24, ' ');
        out.append(left).append(wrapped(s.help, 80 - 24, std::string(24, ' '))).append("\n");
    }
    out += "\nExit status: 0 done, 1 failed (nothing written; also a value out of its range),\n"
           "2 wrong command line.\n";
    return out;
}

} // namespace convert
