// The converter's PDF pattern: its options, and the command writing .pdf files that are
// read back with qpdf and poppler; a refused or failed run leaves an existing PDF alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "chart/codec.h"
#include "convert/options.h"
#include "pattern/pdf_reader.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using convert::Options;
using convert::Usage_error;

// The list holds only what follows the program's name. A refusal comes back as a value, so each
// test checks which alternative it got before taking it out; std::get on the wrong one throws.
std::variant<Options, Usage_error> parse(std::vector<const char*> args) {
    return convert::parse_options(args);
}

TEST(PatternOptions, EachOptionSetsThePattern) {
    // Both spellings of an option are mixed on purpose, the value as the next argument and the
    // value after an equals sign, so that each is known to work beside the other.
    auto r = parse({"--paper", "Letter", "--cell=2.5", "--style", "both", "--fabric", "18",
                    "--strands=3", "--yarn-per-stitch", "1.8", "--knitting", "round", "in.png",
                    "out.pdf"});
    // The message is evaluated only when the assertion fails, which is when the variant does hold
    // a Usage_error.
    ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<Usage_error>(r).text;
    const pattern::Options& p = std::get<Options>(r).pattern;
    EXPECT_EQ(p.paper, pattern::Paper::letter);
    EXPECT_EQ(p.cell_mm, 2.5);
    EXPECT_EQ(p.style, pattern::Style::both);
    EXPECT_EQ(p.fabric_count, 18.0);
    EXPECT_EQ(p.strands, 3);
    // 1.8 has no exact binary form; plain equality holds because the text has to be read as the
    // same double the literal gives.
    EXPECT_EQ(p.yarn_per_stitch_cm, 1.8);
    EXPECT_EQ(p.knitting, pattern::Knitting::round);
}

TEST(PatternOptions, TitleIsTheInputsNameUnlessGivenOrKeptWithTheChart) {
    chart::Chart c = chart::blank_chart(2, 2);
    // Gives two titles joined by a slash: the one that stays with the chart, then the one the
    // pattern is made with. It captures c by reference, so a title set on c later counts in the
    // calls after it, while each call works on its own copy and leaves c as it was.
    auto title = [&](std::vector<const char*> args) {
        auto r = parse(args);
        // An ASSERT cannot stand here, as it returns without a value and this lambda returns a
        // string.
        EXPECT_TRUE(std::holds_alternative<Options>(r));
        const Options& o = std::get<Options>(r);
        chart::Chart kept = c;
        kept.pattern = convert::kept_settings(c.pattern, o);
        return kept.pattern.title + " / " + convert::pattern_options_for(kept, o).title;
    };
    // A picture's chart keeps no title of its own; the pattern takes the input's name.
    EXPECT_EQ(title({"photos/My rose.jpeg", "out.pdf"}), " / My rose");
    EXPECT_EQ(title({"--title", "Roses for Anna", "photos/My rose.jpeg", "out.pdf"}),
              "Roses for Anna / Roses for Anna");
    // From here the chart has a title of its own, which goes before the file name "rose" but still
    // gives way to --title.
    c.pattern.title = "Kept";
    EXPECT_EQ(title({"rose.cht", "out.pdf"}), "Kept / Kept");
    EXPECT_EQ(title({"--title=New", "rose.cht", "out.pdf"}), "New / New");
}

TEST(PatternOptions, OptionsGivenTakeThePlaceOfTheChartsSettingsAndTheRestStay) {
    // The fields are set to values the command line below does not repeat, so a setting lost on
    // the way or overwritten shows in the comparison.
    chart::Pattern_settings kept;
    kept.paper = chart::Paper::letter;
    kept.cell_mm = 4;
    kept.style = chart::Pattern_style::symbols;
    kept.knitting = chart::Knitting::flat;
    kept.fabric_count = 16;
    kept.strands = 1;
    kept.yarn_per_stitch_cm = 2;
    auto r = parse({"--cell", "5", "--knitting", "round", "--strands=3", "--cell", "6",
                    "--key-order", "count", "in.cht", "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    const Options& o = std::get<Options>(r);
    chart::Pattern_settings expected = kept;
    expected.cell_mm = 6; // the last one given
    expected.knitting = chart::Knitting::round;
    expected.strands = 3;
    // The key order is not among the settings kept with a chart: --key-order count makes no
    // difference to this comparison and shows only in the pattern's options further down.
    EXPECT_EQ(convert::kept_settings(kept, o), expected);
    chart::Chart c = chart::blank_chart(2, 2);
    c.pattern = expected;
    const pattern::Options p = convert::pattern_options_for(c, o);
    EXPECT_EQ(static_cast<const chart::Pattern_settings&>(p).cell_mm, 6);
    EXPECT_EQ(p.key_order, pattern::Key_order::count);
    // Nothing given: the chart's settings as they are.
    auto none = parse({"in.cht", "out.pdf"});
    EXPECT_EQ(convert::kept_settings(kept, std::get<Options>(none)), kept);
}

TEST(PatternOptions, TitlesAreAtMostTwoHundredCharactersLong) {
    std::string longest;
    // The title comes to 200 characters in 400 bytes, so a limit counted in bytes would refuse it.
    for (int k = 0; k < 200; ++k)
        longest += "\xc3\xa9"; // two bytes, one character
    auto r = parse({"--title", longest.c_str(), "in.png", "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    EXPECT_EQ(std::get<Options>(r).pattern.title, longest);
    // One more letter makes 201 characters, the shortest length that is refused.
    const std::string too_long = longest + "e";
    r = parse({"--title", too_long.c_str(), "in.png", "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<Usage_error>(r));
    EXPECT_EQ(std::get<Usage_error>(r).name, "--title");
    EXPECT_EQ(std::get<Usage_error>(r).text, "at most 200 characters");
    // A long file name, or a long title a chart brings, makes a title cut to the longest.
    const std::string name = "photos/" + std::string(250, 'r') + ".png";
    // The limit on --title does not make a long file name an error: parsing succeeds, and the 250
    // letters are cut to 200 once the folder and the extension are off.
    r = parse({name.c_str(), "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    chart::Chart c = chart::blank_chart(2, 2);
    EXPECT_EQ(convert::pattern_options_for(c, std::get<Options>(r)).title, std::string(200, 'r'));
    c.pattern.title = longest + "and more";
    // The cut counts characters too: all 400 bytes of the two-byte letters stay and only "and
    // more" goes.
    EXPECT_EQ(convert::pattern_options_for(c, std::get<Options>(r)).title, longest);
}

TEST(PatternOptions, OutOfRangeValuesAreRefusedByName) {
    // Numbers beyond either end of a range, words that are not among the choices, and an empty
    // title. Each case must hold exactly an option and its value, since the loop reads just those
    // two.
    const std::vector<std::vector<const char*>> cases = {
        {"--cell", "1.9"},  {"--cell", "21"},           {"--paper", "a3"},
        {"--style", "ink"}, {"--fabric", "0"},          {"--strands", "7"},
        {"--strands", "0"}, {"--yarn-per-stitch", "0"}, {"--knitting", "sideways"},
        {"--title", ""},    {"--key-order", "brand"},
    };
    for (const auto& c : cases) {
        // The file names are good ones, which leaves the option as the only reason for a refusal.
        auto r = parse({c[0], c[1], "in.png", "out.pdf"});
        ASSERT_TRUE(std::holds_alternative<Usage_error>(r)) << c[0] << " " << c[1];
        EXPECT_EQ(std::get<Usage_error>(r).name, c[0]);
    }
}

// ---- the command ----

struct Command_run {
    // The tests expect 0 for a finished run and 1 for a refused or failed one.
    int status;
    // What the run printed, its error messages included; a successful run is expected to leave it
    // empty.
    std::string output;
};

// The arguments are joined to the program's path as one piece of text, so callers put their own
// single quotes around paths and titles with spaces.
Command_run convert_command(const std::string& args) {
    const auto r = pdf_reader::run(std::string(GIFCHT_BINARY_DIR) + "/gifcht-convert " + args);
    return {r.status, r.output};
}

// Makes the input with ImageMagick: a gradient between two colours, which has far more shades than
// the few threads the tests allow. The path is returned even if that fails; the failure is
// recorded here.
std::string picture(const std::string& dir) {
    const std::string path = dir + "/in.png";
    const auto made =
        pdf_reader::run("convert -size 40x30 gradient:'#c02030'-'#2040c0' '" + path + "'");
    EXPECT_EQ(made.status, 0) << made.output;
    return path;
}

TEST(PatternCommand, WritesAKnittingPatternWithTheThreadsOfTheChart) {
    const std::string dir = test_support::make_temp_dir("convert_pdf");
    const std::string in = picture(dir), out = dir + "/knit.pdf";
    const Command_run run = convert_command(
        "--threads dmc --colours 6 --gauge 22,30 --knitting flat '" + in + "' '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, ""); // progress only on a terminal
    EXPECT_EQ(pdf_reader::run("qpdf --check '" + out + "'").status, 0);
    const std::string info = pdf_reader::run("pdfinfo '" + out + "'").output;
    // No --title is given, so the document is named after in.png.
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+in\\n"))) << info;

    // Every stitch of the 40 x 30 chart (30 rows at 30 per inch, 40 stitches at 22) is a
    // DMC thread of the key.
    const std::string key = pdf_reader::page_text(out, 2, true);
    // The match keeps iterators into the text it was found in, so key and cover are named strings
    // that outlive its use.
    std::smatch m;
    long sum = 0;
    int threads = 0;
    // The name is matched lazily because it may contain spaces or digits. In a line such as "DMC
    // 321 Red 240 20.0%" the group takes 240, the number standing right before the percentage.
    const std::regex thread_line("DMC\\s+\\S+\\s+.*?\\s(\\d+)\\s+\\d+\\.\\d%");
    for (auto it = std::sregex_iterator(key.begin(), key.end(), thread_line);
         it != std::sregex_iterator(); ++it) {
        sum += std::stol((*it)[1]);
        ++threads;
    }
    // The lower bound also keeps the sums below from agreeing at zero when no line of the key was
    // recognised.
    EXPECT_GE(threads, 2);
    EXPECT_LE(threads, 6);
    EXPECT_TRUE(std::regex_search(key, m, std::regex("Total: \\d+ colours\\s+(\\d+)"))) << key;
    EXPECT_EQ(std::stol(m[1]), sum);
    const std::string cover = pdf_reader::page_text(out, 1);
    const std::regex size("Size: (\\d+) stitches × (\\d+) rows");
    ASSERT_TRUE(std::regex_search(cover, m, size)) << cover;
    // The size is read from the cover, not assumed: a cover saying 40 stitches × 30 rows needs
    // counts that add up to 1200.
    EXPECT_EQ(std::stol(m[1]) * std::stol(m[2]), sum);
}

TEST(PatternCommand, AChartFileKeepsThePatternSettingsItWasMadeWith) {
    const std::string dir = test_support::make_temp_dir("convert_settings");
    const std::string in = picture(dir), cht = dir + "/scarf.cht";
    Command_run run = convert_command("--threads dmc --colours 5 --knitting flat --title 'Red "
                                      "scarf' --paper letter --cell 4 --strands 3 '" +
                                      in + "' '" + cht + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    auto read = chart::read_chart_file(cht);
    ASSERT_TRUE(std::holds_alternative<chart::Chart>(read));
    const chart::Pattern_settings& kept = std::get<chart::Chart>(read).pattern;
    EXPECT_EQ(kept.title, "Red scarf");
    EXPECT_EQ(kept.paper, chart::Paper::letter);
    EXPECT_EQ(kept.cell_mm, 4);
    EXPECT_EQ(kept.knitting, chart::Knitting::flat);
    EXPECT_EQ(kept.strands, 3);
    // A setting not given is stored as absent, not filled in with a default.
    EXPECT_FALSE(kept.fabric_count.has_value());

    // The PDF of the chart file follows them: its title, letter paper, rows from the bottom.
    const std::string pdf = dir + "/scarf.pdf";
    run = convert_command("'" + cht + "' '" + pdf + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string info = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    // The title kept in the chart wins over the file name, which would have given "scarf".
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+Red scarf\\n"))) << info;
    // Letter paper is 8.5 x 11 inches, at 72 points to the inch 612 x 792.
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size:\\s+612 x 792"))) << info;
    const std::string chart_page = pdf_reader::page_text(pdf, 3);
    EXPECT_NE(chart_page.find("rows 1–30 of 30"), std::string::npos) << chart_page;

    // An option given takes the place of its setting, in the PDF and in a chart written.
    const std::string again = dir + "/again.cht";
    run = convert_command("--paper a4 --knitting none '" + cht + "' '" + again + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    read = chart::read_chart_file(again);
    ASSERT_TRUE(std::holds_alternative<chart::Chart>(read));
    chart::Pattern_settings expected = kept;
    expected.paper = chart::Paper::a4;
    expected.knitting = chart::Knitting::none;
    EXPECT_EQ(std::get<chart::Chart>(read).pattern, expected);
}

TEST(PatternCommand, GifchtKeepsTheSettingsThroughOpeningAndSaving) {
    const std::string ready = test_support::make_ready_dir("convert_settings_gifcht");
    const std::string in = picture(ready);
    Command_run run = convert_command("--threads dmc --colours 4 --knitting round --title Cowl "
                                      "--fabric 11 --yarn-per-stitch 1.2 '" +
                                      in + "' '" + ready + "/COWL.CHT'");
    ASSERT_EQ(run.status, 0) << run.output;
    auto read = chart::read_chart_file(ready + "/COWL.CHT");
    ASSERT_TRUE(std::holds_alternative<chart::Chart>(read));
    // A copy, because read is assigned the second chart below and a reference would then show that
    // one's settings.
    const chart::Pattern_settings kept = std::get<chart::Chart>(read).pattern;
    // Makes sure the settings arrived in the first file, so that the last comparison is not
    // between two sets of defaults.
    ASSERT_EQ(kept.knitting, chart::Knitting::round);

    // F2 opens the chart, F3 saves it under a new name.
    const auto result = test_support::run_program(
        ready, "key F2\nkey Down\nkey Enter\nkey F3\nkey Down\nkey Enter\ntype again\nkey Enter\n");
    ASSERT_EQ(result.status, 0) << result.output;
    // The name typed as "again" becomes AGAIN.CHT, in capitals and with the extension added.
    read = chart::read_chart_file(ready + "/AGAIN.CHT");
    ASSERT_TRUE(std::holds_alternative<chart::Chart>(read));
    EXPECT_EQ(std::get<chart::Chart>(read).pattern, kept);
}

TEST(PatternCommand, AnExistingPdfIsReplacedOnlyByACompleteNewOne) {
    const std::string dir = test_support::make_temp_dir("convert_pdf_keep");
    const std::string in = picture(dir), out = dir + "/pattern.pdf";
    // The old file is plain text and no PDF, so even a partly written new file would differ from
    // it.
    test_support::write_file(out, "the old pattern");
    const auto kept = [&] { return test_support::read_file(out) == "the old pattern"; };

    Command_run run = convert_command("--cell 1 '" + in + "' '" + out + "'");
    EXPECT_EQ(run.status, 1); // a value out of its range
    EXPECT_NE(run.output.find("gifcht-convert: --cell: "), std::string::npos) << run.output;
    EXPECT_TRUE(kept());

    // This run gets past its options and fails later, at reading the picture, which has the right
    // extension but the wrong content.
    test_support::write_file(dir + "/not-a-picture.png", "just some text");
    run = convert_command("'" + dir + "/not-a-picture.png' '" + out + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("not-a-picture.png"), std::string::npos) << run.output;
    EXPECT_TRUE(kept());
    // Refused the same way as for a chart file.
    const Command_run as_chart =
        convert_command("'" + dir + "/not-a-picture.png' '" + dir + "/x.cht'");
    EXPECT_EQ(as_chart.status, run.status);
    EXPECT_EQ(as_chart.output, run.output);

    run = convert_command("--stitches 20 '" + in + "' '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(test_support::read_file(out).substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf_reader::run("qpdf --check '" + out + "'").status, 0);
    // Nothing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++files;
    // The three are in.png, not-a-picture.png and pattern.pdf. The refused run left no x.cht, and
    // no temporary file stays behind.
    EXPECT_EQ(files, 3);
}

} // namespace
