// The converter's PDF pattern: its options, and the command writing .pdf files that are
// read back with qpdf and poppler; a refused or failed run leaves an existing PDF alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "convert/options.h"
#include "pattern/pdf_reader.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using convert::Options;
using convert::Usage_error;

// The unnamed namespace gives this helper internal linkage, so another test file linked into the
// same program can define its own parse.
std::variant<Options, Usage_error> parse(std::vector<const char*> args) {
    return convert::parse_options(args);
}

TEST(PatternOptions, EachOptionSetsThePattern) {
    auto r = parse({"--paper", "Letter", "--cell=2.5", "--style", "both", "--fabric", "18",
                    "--strands=3", "--yarn-per-stitch", "1.8", "--knitting", "round", "in.png",
                    "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<Options>(r)) << std::get<Usage_error>(r).text;
    const pattern::Options& p = std::get<Options>(r).pattern;
    EXPECT_EQ(p.paper, pattern::Paper::letter);
    // 2.5 is exact in binary, but 1.8 below is not: that comparison holds only while the value is
    // parsed and kept as a double, since a float 1.8 widened to double differs.
    EXPECT_EQ(p.cell_mm, 2.5);
    EXPECT_EQ(p.style, pattern::Style::both);
    EXPECT_EQ(p.fabric_count, 18.0);
    EXPECT_EQ(p.strands, 3);
    EXPECT_EQ(p.yarn_per_stitch_cm, 1.8);
    EXPECT_EQ(p.knitting, pattern::Knitting::round);
}

TEST(PatternOptions, TitleIsTheInputsNameUnlessGiven) {
    auto r = parse({"photos/My rose.jpeg", "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    // The default title drops the directory and the extension but keeps the spaces and capitals of
    // the file name.
    EXPECT_EQ(std::get<Options>(r).pattern.title, "My rose");
    r = parse({"--title", "Roses for Anna", "photos/My rose.jpeg", "out.pdf"});
    ASSERT_TRUE(std::holds_alternative<Options>(r));
    EXPECT_EQ(std::get<Options>(r).pattern.title, "Roses for Anna");
}

TEST(PatternOptions, OutOfRangeValuesAreRefusedByName) {
    // Each row is an option and a value it must refuse; the option doubles as the name expected in
    // the error. 1.9 and 21 lie on either side of the cell range, 0 and 7 on either side of the
    // strands.
    const std::vector<std::vector<const char*>> cases = {
        {"--cell", "1.9"},  {"--cell", "21"},           {"--paper", "a3"},
        {"--style", "ink"}, {"--fabric", "0"},          {"--strands", "7"},
        {"--strands", "0"}, {"--yarn-per-stitch", "0"}, {"--knitting", "sideways"},
        {"--title", ""},
    };
    for (const auto& c : cases) {
        // The operands are valid, so only the option under test can cause the refusal.
        auto r = parse({c[0], c[1], "in.png", "out.pdf"});
        ASSERT_TRUE(std::holds_alternative<Usage_error>(r)) << c[0] << " " << c[1];
        EXPECT_EQ(std::get<Usage_error>(r).name, c[0]);
    }
}

// ---- the command ----

struct Command_run {
    int status;
    std::string output;
};

// The arguments are pasted into the command line as they are, so callers put single quotes round
// each path.
Command_run convert_command(const std::string& args) {
    const auto r = pdf_reader::run(std::string(GIFCHT_BINARY_DIR) + "/gifcht-convert " + args);
    return {r.status, r.output};
}

// Draws a 40 x 30 two-colour gradient with ImageMagick's convert, which must be on the PATH. The
// check is an EXPECT because a gtest ASSERT returns without a value and cannot be used in a
// function that returns one.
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
    // No --title was given, so the title comes from in.png.
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+in\\n"))) << info;

    // Every stitch of the 40 x 30 chart (30 rows at 30 per inch, 40 stitches at 22) is a
    // DMC thread of the key.
    const std::string key = pdf_reader::page_text(out, 2, true);
    std::smatch m;
    long sum = 0;
    int threads = 0;
    // Captures the stitch count, the whole number just before a percentage with one decimal. The
    // lazy middle part lets thread names contain spaces: in "DMC 310 Black 12 1.0%" it takes
    // "Black" and the capture is 12.
    const std::regex thread_line("DMC\\s+\\S+\\s+.*?\\s(\\d+)\\s+\\d+\\.\\d%");
    for (auto it = std::sregex_iterator(key.begin(), key.end(), thread_line);
         it != std::sregex_iterator(); ++it) {
        sum += std::stol((*it)[1]);
        ++threads;
    }
    // The upper limit is the --colours 6 of the command; at least two threads show that the
    // gradient did not collapse into one colour.
    EXPECT_GE(threads, 2);
    EXPECT_LE(threads, 6);
    EXPECT_TRUE(std::regex_search(key, m, std::regex("Total: \\d+ colours\\s+(\\d+)"))) << key;
    // The printed total checks the sum of the key lines, so a thread line that the pattern above
    // missed would show up here.
    EXPECT_EQ(std::stol(m[1]), sum);
    const std::string cover = pdf_reader::page_text(out, 1);
    const std::regex size("Size: (\\d+) stitches × (\\d+) rows");
    ASSERT_TRUE(std::regex_search(cover, m, size)) << cover;
    // Width times height from the cover must give the same number again, which holds only if no
    // stitch was left empty or without a thread.
    EXPECT_EQ(std::stol(m[1]) * std::stol(m[2]), sum);
}

TEST(PatternCommand, AnExistingPdfIsReplacedOnlyByACompleteNewOne) {
    const std::string dir = test_support::make_temp_dir("convert_pdf_keep");
    const std::string in = picture(dir), out = dir + "/pattern.pdf";
    test_support::write_file(out, "the old pattern");
    // Reads the file anew at each call, so it can be asked after every run.
    const auto kept = [&] { return test_support::read_file(out) == "the old pattern"; };

    // Fails while the options are parsed; the next run has valid options and fails only at the
    // picture, so both an early and a later failure must spare the old file.
    Command_run run = convert_command("--cell 1 '" + in + "' '" + out + "'");
    EXPECT_EQ(run.status, 1); // a value out of its range
    EXPECT_NE(run.output.find("gifcht-convert: --cell: "), std::string::npos) << run.output;
    EXPECT_TRUE(kept());

    test_support::write_file(dir + "/not-a-picture.png", "just some text");
    run = convert_command("'" + dir + "/not-a-picture.png' '" + out + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("not-a-picture.png"), std::string::npos) << run.output;
    EXPECT_TRUE(kept());
    // Refused the same way as for a chart file.
    const Command_run as_chart =
        convert_command("'" + dir + "/not-a-picture.png' '" + dir + "/x.cht'");
    EXPECT_EQ(as_chart.status, run.status);
    // Equal output means the message depends on the input alone, not on the kind or name of the
    // output file.
    EXPECT_EQ(as_chart.output, run.output);

    run = convert_command("--stitches 20 '" + in + "' '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(test_support::read_file(out).substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf_reader::run("qpdf --check '" + out + "'").status, 0);
    // Nothing is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++files;
    // The three are in.png, not-a-picture.png and pattern.pdf. A leftover temporary file, or an
    // x.cht from the refused chart run, would raise the count.
    EXPECT_EQ(files, 3);
}

} // namespace
