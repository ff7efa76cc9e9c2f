// PDF PATTERN, the last item of the Print menu, run headless: the file it writes in the
// current directory is read back with qpdf and poppler and is the pattern the pattern
// library makes of the chart as F3 saves it; an empty chart and a file that cannot be
// written give their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <variant>

#include "chart/codec.h"
#include "pattern/pattern.h"
#include "pattern/pdf_reader.h"
#include "print/pdfprint.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// rose.gif is the third file of the list, after CANCEL, checks.gif and logo.gif; PDF
// PATTERN is the seventh item of the Print menu, after its CANCEL row.
const char* const OPEN_ROSE = "key F1\nkey Down\nkey Down\nkey Down\nkey Enter\n";
const char* const PDF_PATTERN =
    "key Alt-P\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\n";
// In the box of the pattern's settings that it opens on a chart, the bar stands on MAKE
// THE PDF.
const char* const MAKE_THE_PDF = "key Enter\n";

test_support::Picture shot(const std::string& dir, const std::string& name) {
    test_support::Picture p;
    EXPECT_TRUE(test_support::read_png(dir + "/" + name, &p)) << name;
    return p;
}

struct Box {
    int x0 = 10, y0 = 17, x1 = 330, y1 = 200; // where menus and messages open
};

// Pixels that differ between two shots in a box.
int differing_in_box(const test_support::Picture& a, const test_support::Picture& b, Box box = {}) {
    int n = 0;
    for (int y = box.y0; y <= box.y1; ++y)
        for (int x = box.x0; x <= box.x1; ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// The smallest box holding every pixel in which two shots differ.
Box differing_box(const test_support::Picture& a, const test_support::Picture& b) {
    Box box{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
            }
    return box;
}

TEST(PdfPatternItem, NamesTheFileAfterTheChart) {
    EXPECT_EQ(pattern_file_name("rose.gif"), "rose.PDF");
    EXPECT_EQ(pattern_file_name("/home/ann/charts/MINE.CHT"), "MINE.PDF");
    EXPECT_EQ(pattern_file_name("NOEXT"), "NOEXT.PDF");
    EXPECT_EQ(pattern_file_name(""), "UNTITLED.PDF");
}

TEST(PdfPatternItem, WritesThePatternOfTheWholeChartInTheCurrentDirectory) {
    const std::string dir = test_support::make_ready_dir("pdf_pattern");
    const std::string script = std::string(OPEN_ROSE) + PDF_PATTERN + MAKE_THE_PDF +
                               "shot pdf_written.png\nkey Enter\nshot pdf_after.png\n"
                               "key F3\nkey Down\nkey Enter\ntype rose\nkey Enter\n";
    const auto run = test_support::run_program(dir, script);
    ASSERT_EQ(run.status, 0) << run.output;

    const std::string pdf = dir + "/rose.PDF";
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(pdf_reader::run("qpdf --check '" + pdf + "'").status, 0);
    const std::string info = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+rose\\n"))) << info;
    const std::string fonts = pdf_reader::run("pdffonts '" + pdf + "'").output;
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;

    // The same pattern as the library makes of the chart file F3 wrote, in the default
    // style, with the chart's own gauge and grid lines: the same text on the same pages.
    const auto chart = chart::read_chart_file(dir + "/ROSE.CHT");
    ASSERT_TRUE(std::holds_alternative<chart::Chart>(chart));
    pattern::Options options;
    options.title = "rose";
    const auto expected = pattern::make_pattern(std::get<chart::Chart>(chart), options);
    ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(expected));
    const std::string expected_pdf = dir + "/expected.pdf";
    pdf_reader::write_bytes(expected_pdf, std::get<std::vector<uint8_t>>(expected));
    EXPECT_EQ(pdf_reader::page_text(pdf, 0, true), pdf_reader::page_text(expected_pdf, 0, true));
    EXPECT_EQ(fs::file_size(pdf), fs::file_size(expected_pdf));

    // The message naming the file stood over the chart, and Enter took it away.
    EXPECT_GT(differing_in_box(shot(dir, "pdf_written.png"), shot(dir, "pdf_after.png")), 300);
    fs::remove_all(dir);
}

TEST(PdfPatternItem, EmptyChartAndUnwritableFileGiveTheirMessages) {
    const std::string dir = test_support::make_ready_dir("pdf_pattern_refused");
    // rose.PDF cannot be written while a directory has that name.
    fs::create_directory(dir + "/rose.PDF");
    // Message 24 worded as message 4 here, so that the two boxes can be compared.
    std::string messages = test_support::read_file(dir + "/error.msg");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(messages, m, std::regex("\\n4 ([^$]*)\\$")));
    messages =
        std::regex_replace(messages, std::regex("\\n24 [^$]*\\$"), "\n24 " + m[1].str() + "$");
    test_support::write_file(dir + "/error.msg", messages);

    const std::string script =
        "shot start.png\n" + std::string(PDF_PATTERN) + "shot pdf_empty.png\nkey Enter\n" +
        // The other print commands' message for an empty chart.
        "key Alt-P\nkey Down\nkey Enter\nshot print_empty.png\nkey Enter\n" + OPEN_ROSE +
        "shot rose.png\n" + PDF_PATTERN + MAKE_THE_PDF + "shot pdf_cannot.png\nkey Enter\n";
    const auto run = test_support::run_program(dir, script);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto start = shot(dir, "start.png"), empty = shot(dir, "pdf_empty.png");
    const Box message = differing_box(start, empty);
    EXPECT_GT(message.x1 - message.x0, 100);
    EXPECT_EQ(differing_in_box(empty, shot(dir, "print_empty.png")), 0);
    // Over the chart, which WORKING cleared, message 24 shows the same box as message 4.
    const auto cannot = shot(dir, "pdf_cannot.png");
    EXPECT_GT(differing_in_box(cannot, shot(dir, "rose.png")), 300);
    EXPECT_EQ(differing_in_box(cannot, empty, message), 0);
    EXPECT_TRUE(fs::is_directory(dir + "/rose.PDF"));
    for (const auto& e : fs::directory_iterator(dir)) {
        EXPECT_NE(e.path().extension(), ".pdf") << e.path();
        EXPECT_EQ(e.path().filename().string().find(".~"), std::string::npos) << e.path();
    }
    fs::remove_all(dir);
}

TEST(PdfPatternItem, AChartWithThreadsGivesTheSamePatternAsTheConverter) {
    const std::string dir = test_support::make_ready_dir("pdf_pattern_threads");
    const std::string convert = std::string(GIFCHT_BINARY_DIR) + "/gifcht-convert";
    ASSERT_EQ(
        pdf_reader::run("convert -size 40x30 gradient:'#c02030'-'#2040c0' '" + dir + "/in.png'")
            .status,
        0);
    auto made = pdf_reader::run(convert + " --threads dmc --colours 5 --gauge 14,14 '" + dir +
                                "/in.png' '" + dir + "/KEYED.CHT'");
    ASSERT_EQ(made.status, 0) << made.output;
    // The converter takes a chart file as it stands; its title is the chart's name.
    made = pdf_reader::run(convert + " '" + dir + "/KEYED.CHT' '" + dir + "/expected.pdf'");
    ASSERT_EQ(made.status, 0) << made.output;

    // F2 opens the only chart file; then PDF PATTERN.
    const auto run = test_support::run_program(dir, std::string("key F2\nkey Down\nkey Enter\n") +
                                                        PDF_PATTERN + MAKE_THE_PDF);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string pdf = dir + "/KEYED.PDF";
    ASSERT_TRUE(fs::exists(pdf));
    const std::string key = pdf_reader::page_text(pdf, 2, true);
    EXPECT_TRUE(std::regex_search(key, std::regex("DMC\\s+\\S+"))) << key;
    EXPECT_NE(key.find("14-count fabric"), std::string::npos) << key;
    EXPECT_EQ(pdf_reader::page_text(pdf, 0, true),
              pdf_reader::page_text(dir + "/expected.pdf", 0, true));
    fs::remove_all(dir);
}

// A chart of knitting colourwork keeps its rules in the chart file: gifcht prints it as the
// converter does, the rules stated and the bobbins listed.
TEST(PdfPatternItem, AColourworkChartGivesTheSamePatternAsTheConverter) {
    struct Case {
        const char* options;
        const char* says;
    };
    for (const Case& c : {Case{"--colourwork stranded --knitting round", "Stranded colourwork"},
                          Case{"--colourwork intarsia --yarn-per-stitch 1.5", "Bobbins: "}}) {
        SCOPED_TRACE(c.options);
        const std::string dir = test_support::make_ready_dir("pdf_pattern_colourwork");
        const std::string convert = std::string(GIFCHT_BINARY_DIR) + "/gifcht-convert";
        ASSERT_EQ(pdf_reader::run("convert rose: '" + dir + "/in.png'").status, 0);
        auto made = pdf_reader::run(convert + " " + c.options + " --stitches 40 '" + dir +
                                    "/in.png' '" + dir + "/KNIT.CHT'");
        ASSERT_EQ(made.status, 0) << made.output;
        made = pdf_reader::run(convert + " '" + dir + "/KNIT.CHT' '" + dir + "/expected.pdf'");
        ASSERT_EQ(made.status, 0) << made.output;
        const auto run = test_support::run_program(
            dir, std::string("key F2\nkey Down\nkey Enter\n") + PDF_PATTERN + MAKE_THE_PDF);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string pdf = dir + "/KNIT.PDF";
        ASSERT_TRUE(fs::exists(pdf));
        const std::string text = pdf_reader::page_text(pdf, 0, true);
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(text, pdf_reader::page_text(dir + "/expected.pdf", 0, true));
        fs::remove_all(dir);
    }
}

// The box of the pattern's settings: each row changed through its prompt or box menu, Esc
// leaving without a pattern and with the settings as they were, MAKE THE PDF writing the
// pattern with them and keeping them as the chart's, and Ctrl-Z taking them back at once.
TEST(PdfPatternItem, TheSettingsBoxChangesThePatternAndTheChartKeepsThem) {
    const std::string dir = test_support::make_ready_dir("pdf_pattern_settings");
    // Rows after MAKE THE PDF: title, paper, cell side, style, numbering, fabric count,
    // strands, yarn a stitch.
    const auto to_row = [](int downs) {
        std::string keys;
        for (int i = 0; i < downs; ++i)
            keys += "key Down\n";
        return keys;
    };
    const std::string back_to_make = "key Home\nkey Down\n";
    const std::string settings =
        to_row(1) + "key Enter\ntype scarf\nkey Enter\n" +          // the title
        back_to_make + to_row(2) + "key Enter\nkey Down\nkey Down\nkey Enter\n" + // letter
        back_to_make + to_row(3) + "key Enter\ntype 4.5\nkey Enter\n" +            // cell side
        back_to_make + to_row(5) + "key Enter\nkey Down\nkey Down\nkey Enter\n" + // knit flat
        back_to_make + to_row(6) + "key Enter\ntype 11\nkey Enter\n" +             // fabric
        back_to_make + to_row(7) + "key Enter\ntype 9\nkey Enter\n"; // strands: refused
    const std::string script =
        std::string(OPEN_ROSE) + PDF_PATTERN + settings + "key Esc\n" +          // left
        "key F3\nkey Down\nkey Enter\ntype left\nkey Enter\n" + PDF_PATTERN + settings +
        back_to_make + "key Enter\nkey Enter\n" + // made, the message taken away
        "key F3\nkey Down\nkey Enter\ntype made\nkey Enter\n" +
        "key 26\nkey F3\nkey Down\nkey Enter\ntype undone\nkey Enter\n"; // 26: Ctrl-Z
    const auto run = test_support::run_program(dir, script);
    ASSERT_EQ(run.status, 0) << run.output;
    const auto settings_of = [&](const char* name) {
        const auto c = chart::read_chart_file(dir + "/" + name);
        EXPECT_TRUE(std::holds_alternative<chart::Chart>(c)) << name;
        return std::holds_alternative<chart::Chart>(c) ? std::get<chart::Chart>(c).pattern
                                                       : chart::Pattern_settings{};
    };
    EXPECT_EQ(settings_of("LEFT.CHT"), chart::Pattern_settings{});
    EXPECT_FALSE(fs::exists(dir + "/rose.PDF")) << "Esc wrote no pattern";
    chart::Pattern_settings expected;
    expected.title = "SCARF";
    expected.paper = chart::Paper::letter;
    expected.cell_mm = 4.5;
    expected.knitting = chart::Knitting::flat;
    expected.fabric_count = 11;
    EXPECT_EQ(settings_of("MADE.CHT"), expected);
    EXPECT_EQ(settings_of("UNDONE.CHT"), chart::Pattern_settings{});

    // The chart was saved as LEFT.CHT before the pattern was made: LEFT.PDF.
    const std::string pdf = dir + "/LEFT.PDF";
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = pdf_reader::run("pdfinfo '" + pdf + "'").output;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title:\\s+SCARF\\n"))) << info;
    EXPECT_NE(info.find("612 x 792"), std::string::npos) << info;
    // Flat knitting: no fabric to cut; the fabric count as set.
    const std::string cover = pdf_reader::page_text(pdf, 1);
    EXPECT_EQ(cover.find("Fabric to cut"), std::string::npos) << cover;
    EXPECT_NE(cover.find("11-count fabric"), std::string::npos) << cover;
    fs::remove_all(dir);
}

} // namespace
