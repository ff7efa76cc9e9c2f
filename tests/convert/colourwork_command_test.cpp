// build/gifcht-convert making knitting colourwork from real pictures: every row of a
// stranded chart keeps its rules, an intarsia key lists its bobbins after its colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "chart/codec.h"
#include "chart/colourwork.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own with two pictures in it, runs the converter there as a
// separate process and reads back the charts it writes.
class ColourworkCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = test_support::make_temp_dir("convert_colourwork");
        // rose: and wizard: are pictures built into ImageMagick, so its convert command must be on
        // the path. A failed assertion here keeps the test body from running.
        ASSERT_EQ(std::system(("convert rose: '" + dir_ + "/rose.png'").c_str()), 0);
        ASSERT_EQ(std::system(("convert wizard: -resize 50% '" + dir_ + "/wizard.png'").c_str()),
                  0);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int run(const std::string& args, std::string* err = nullptr) {
        // Changing directory first lets args use bare file names and puts run.stderr beside them.
        // args goes in unquoted, so the shell splits it into separate options.
        const std::string cmd = "cd '" + dir_ + "' && '" GIFCHT_BINARY_DIR "/gifcht-convert' " +
                                args + " 2> run.stderr";
        const int raw = std::system(cmd.c_str());
        if (err) *err = test_support::read_file(dir_ + "/run.stderr");
        // std::system returns a wait status, not the exit code itself. A shell that did not end
        // normally gives -1, which no expected code equals.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    chart::Chart read(const std::string& name) {
        auto r = chart::read_chart_file(dir_ + "/" + name);
        if (auto* e = std::get_if<chart::Error>(&r)) {
            // ASSERT macros cannot be used in a function that returns a value, so the failure is
            // recorded and an empty chart goes back to the caller.
            ADD_FAILURE() << name << ": error " << static_cast<int>(e->code);
            return {};
        }
        return std::get<chart::Chart>(r);
    }
    std::string dir_;
};

TEST_F(ColourworkCommand, EveryRowOfAStrandedChartKeepsItsRules) {
    struct Case {
        const char* args;
        chart::Stranded_rules rules;
    };
    // Without --float the longest run follows the stitches per inch: 10 in the first case, 7 from
    // --gauge 7,9 in the second. The third sets both limits itself.
    const Case cases[] = {
        {"--stitches 70 rose.png", {2, 10, false}}, // an inch at 10 stitches per inch
        {"--gauge 7,9 --knitting round --stitches 60 wizard.png", {2, 7, true}},
        {"--per-row 3 --float 4 --colours 9 --stitches 50 wizard.png", {3, 4, false}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(std::string("--colourwork stranded ") + c.args + " out.cht"), 0) << c.args;
        const chart::Chart chart = read("out.cht");
        EXPECT_EQ(chart::rows_over_rules(chart, c.rules), std::vector<int>{}) << c.args;
        // The rules hold because they were kept, not by chance: one stitch less of float
        // breaks some row.
        chart::Stranded_rules tighter = c.rules;
        --tighter.max_run;
        EXPECT_NE(chart::rows_over_rules(chart, tighter), std::vector<int>{}) << c.args;
    }
}

TEST_F(ColourworkCommand, IntarsiaKeyListsEveryBobbinAfterTheColours) {
    // The same options are run twice, once for the key and once for the chart it is checked
    // against. The yarn length does not alter the chart, so the second run leaves it out.
    ASSERT_EQ(run("--colourwork intarsia --min-area 5 --stitches 60 --yarn-per-stitch 1.5 "
                  "wizard.png key.csv"),
              0);
    ASSERT_EQ(run("--colourwork intarsia --min-area 5 --stitches 60 wizard.png key.cht"), 0);
    const chart::Chart chart = read("key.cht");
    std::istringstream lines(test_support::read_file(dir_ + "/key.csv"));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "symbol,index,brand,code,name,rgb,stitches,strands,yarn_m");
    long colour_stitches = 0, bobbin_stitches = 0;
    int colours = 0;
    // Stops at the heading of the bobbin table and leaves it in line, for the check after the
    // loop.
    while (std::getline(lines, line) && line.rfind("bobbin,", 0) != 0) {
        // The stitches stand before the strands and the yarn.
        const size_t yarn = line.rfind(','), strands = line.rfind(',', yarn - 1);
        // Fields are found from the right, so commas in a thread's name would do no harm. In
        // "...,120,2,1.80" the number starts after the third comma from the end, and stol stops at
        // the next one.
        colour_stitches += std::stol(line.substr(line.rfind(',', strands - 1) + 1));
        ++colours;
    }
    EXPECT_EQ(line, "bobbin,symbol,index,stitches,first_row,last_row,yarn_m");
    EXPECT_LE(colours, 6);
    const std::vector<chart::Bobbin> bobbins = chart::bobbins(chart, false);
    size_t n = 0;
    for (; std::getline(lines, line); ++n) {
        // Ends the test before a surplus line could index past the last bobbin; missing lines are
        // caught by the count after the loop.
        ASSERT_LT(n, bobbins.size());
        const chart::Bobbin& b = bobbins[n];
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string v; std::getline(fields, v, ',');)
            f.push_back(v);
        ASSERT_EQ(f.size(), 7u) << line;
        EXPECT_EQ(std::stoi(f[0]), static_cast<int>(n + 1));
        EXPECT_EQ(std::stoi(f[2]), b.symbol);
        EXPECT_EQ(std::stol(f[3]), b.stitches);
        EXPECT_GE(b.stitches, 5) << "no area under --min-area with a neighbour";
        // The chart counts rows from 0 at the top, the key from 1 at the bottom. With a height of
        // 80, row 79 is listed as 1 and row 0 as 80.
        EXPECT_EQ(std::stoi(f[4]), chart.height - b.bottom_row);
        EXPECT_EQ(std::stoi(f[5]), chart.height - b.top_row);
        // 100 stitches give (150 + 30) / 100 = 1.80 m. The tolerance is just over half a
        // centimetre, the most that rounding can add.
        EXPECT_NEAR(std::stod(f[6]), (b.stitches * 1.5 + 30) / 100, 0.0051); // to the cm
        bobbin_stitches += b.stitches;
    }
    EXPECT_EQ(n, bobbins.size());
    // Equal sums show that the areas cover every stitch once, with none left out or counted twice.
    EXPECT_EQ(bobbin_stitches, colour_stitches);
}

// The chart file keeps the rules it was made to keep, so its pattern, made later from the
// chart file, says and shows what the pattern made at once from the picture does.
TEST_F(ColourworkCommand, AChartFilePrintsAsThePictureDid) {
    for (const char* kind : {"stranded --knitting round", "intarsia --yarn-per-stitch 1.1"}) {
        const std::string made =
            std::string("--colourwork ") + kind + " --stitches 40 --title Wizard wizard.png ";
        ASSERT_EQ(run(made + "direct.pdf"), 0) << kind;
        ASSERT_EQ(run(made + "chart.cht"), 0) << kind;
        // No options are passed here, so the kind of colourwork, the round knitting, the yarn
        // length and the title can come from nowhere but the chart file.
        ASSERT_EQ(run("chart.cht later.pdf"), 0) << kind;
        const chart::Chart c = read("chart.cht");
        EXPECT_NE(c.pattern.colourwork.kind, chart::Colourwork_kind::none) << kind;
        // Each call overwrites text.txt, so the text is returned as a string. With -layout the
        // placing on the page is compared as well as the words.
        const auto text = [&](const std::string& pdf) {
            const std::string out = dir_ + "/text.txt";
            EXPECT_EQ(
                std::system(("pdftotext -layout '" + dir_ + "/" + pdf + "' '" + out + "'").c_str()),
                0);
            return test_support::read_file(out);
        };
        const std::string direct = text("direct.pdf");
        EXPECT_NE(direct.find(c.pattern.colourwork.kind == chart::Colourwork_kind::stranded
                                  ? "Stranded colourwork"
                                  : "Bobbins: "),
                  std::string::npos)
            << kind;
        EXPECT_EQ(text("later.pdf"), direct) << kind;
    }
}

TEST_F(ColourworkCommand, OptionsThatDoNotGoTogetherAreRefused) {
    std::string err;
    EXPECT_EQ(run("--float 5 rose.png out.cht", &err), 2);
    EXPECT_EQ(err, "gifcht-convert: --float: only with --colourwork stranded\n");
    // Misplaced options exit with 2, but a request that is too large exits with 1: choosing 5 of
    // 40 colours gives 658008 sets.
    EXPECT_EQ(run("--colourwork stranded --per-row 5 --colours 40 rose.png out.cht", &err), 1);
    EXPECT_NE(err.find("gifcht-convert: --per-row: 5 of 40 colours make 658008 sets"),
              std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(dir_ + "/out.cht"));
}

} // namespace
