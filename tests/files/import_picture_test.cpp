// The import command, headless: any picture in through Ctrl-O and its prompts makes the
// chart gifcht-convert makes with the same options, stitch for stitch and key for key;
// Esc at any step and a picture that cannot be read change nothing; Ctrl-Z takes the
// import back; a file named on the command line is opened by its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chart/codec.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::Picture;

int run_shell(const std::string& cmd) {
    return std::system(cmd.c_str());
}

// A directory holding only the pictures (the file list shows them alone, in name order),
// with the program's data files in a ready directory of its own.
struct Import_dir {
    std::string home = test_support::make_ready_dir("import_home");
    std::string dir = test_support::make_temp_dir("import_pictures");

    // Each run has a state directory of its own: a run that ends with changes not saved
    // writes a recovery file, which the next run would tell of.
    // Screenshots go beside the data files, not among the pictures of the file list.
    test_support::Run_result run(const std::string& script, const std::string& args = "") {
        state = home + "/state" + std::to_string(runs++);
        std::string shots;
        for (std::size_t at = 0; at < script.size();) {
            const std::size_t end = std::min(script.find('\n', at), script.size());
            const std::string line = script.substr(at, end - at);
            shots +=
                (line.rfind("shot ", 0) == 0 ? "shot " + home + "/" + line.substr(5) : line) + "\n";
            at = end + 1;
        }
        return test_support::run_program(dir, shots,
                                         {{"GIFCHT_HOME", home}, {"XDG_STATE_HOME", state}}, args);
    }
    bool recovered() const { return fs::exists(state + "/gifcht/recovered.cht"); }
    std::string state;
    int runs = 0;
    // The ready directory's sample picture file, which F1 reads.
    void sample(const std::string& name, const std::string& as) {
        fs::copy_file(home + "/" + name, dir + "/" + as);
    }
    void magick(const std::string& source, const std::string& name) {
        ASSERT_EQ(run_shell("convert " + source + " '" + dir + "/" + name + "'"), 0);
    }
    void convert(const std::string& options, const std::string& in, const std::string& out) {
        ASSERT_EQ(run_shell("cd '" + dir + "' && '" GIFCHT_BINARY_DIR "/gifcht-convert' " +
                            options + " '" + in + "' '" + out + "' 2>&1"),
                  0);
    }
    Picture shot(const std::string& name) const {
        Picture p;
        EXPECT_TRUE(test_support::read_png(home + "/" + name, &p)) << name;
        return p;
    }
    std::string file(const std::string& name) const {
        return test_support::read_file(dir + "/" + name);
    }
};

// Pixels that differ between two screenshots of the same size.
long differing(const Picture& a, const Picture& b) {
    if (a.rgb.size() != b.rgb.size()) return -1;
    long n = 0;
    for (size_t k = 0; k < a.rgb.size(); k += 3)
        n += a.rgb[k] != b.rgb[k] || a.rgb[k + 1] != b.rgb[k + 1] || a.rgb[k + 2] != b.rgb[k + 2];
    return n;
}

chart::Chart read_chart(const std::string& path) {
    auto r = chart::read_chart_file(path);
    EXPECT_TRUE(std::holds_alternative<chart::Chart>(r)) << path;
    return std::holds_alternative<chart::Chart>(r) ? std::get<chart::Chart>(r) : chart::Chart{};
}

// The import of the first picture of the list with the given answers ("" takes the
// default: Enter), then F3 as OUT.CHT.
std::string import_script(const std::string& stitches, const std::string& colours,
                          int threads_downs) {
    std::string s = "key 15\nkey Down\nkey Enter\n";
    if (!stitches.empty()) s += "type " + stitches + "\n";
    s += "key Enter\n";
    if (!colours.empty()) s += "type " + colours + "\n";
    s += "key Enter\n";
    for (int k = 0; k < threads_downs; ++k)
        s += "key Down\n";
    s += "key Enter\nshot imported.png\n";
    return s + "key F3\nkey Down\nkey Enter\ntype OUT\nkey Enter\n";
}

struct Import_case {
    const char* name;
    const char* source;   // ImageMagick's picture
    const char* picture;  // the file made of it
    const char* stitches; // typed, "" for the default
    const char* colours;
    int threads_downs;     // from DMC: 1 Anchor, 2 Madeira, 3 free colours
    const char* gauge;     // gifcht.cfg's stitches and rows per inch
    const char* converter; // the converter's options for the same chart
};

const Import_case CASES[] = {
    // rose: is 70 x 46, smaller than 150 across: its own size.
    {"RosePngDefaults", "rose:", "rose.png", "", "", 0, "10,10",
     "--stitches 70 --colours 12 --threads dmc --gauge 10,10"},
    // wizard: is 480 x 640, a tall picture: 150 rows and the stitches that go with them.
    {"WizardJpegDefaults", "wizard:", "wizard.jpg", "", "", 0, "10,10",
     "--stitches 113 --rows 150 --colours 12 --threads dmc --gauge 10,10"},
    {"RosePngAnchor", "rose:", "rose.png", "50", "8", 1, "10,10",
     "--stitches 50 --colours 8 --threads anchor --gauge 10,10"},
    {"WizardJpegFreeColoursAtAGauge", "wizard:", "wizard.jpg", "80", "16", 3, "12,10",
     "--stitches 80 --colours 16 --threads none --gauge 12,10"},
    {"LogoPngMadeira", "logo:", "logo.png", "100", "5", 2, "10,10",
     "--stitches 100 --colours 5 --threads madeira --gauge 10,10"},
};

class Import : public ::testing::TestWithParam<Import_case> {};

TEST_P(Import, GivesTheChartTheConverterMakesWithTheSameOptions) {
    const Import_case& c = GetParam();
    Import_dir d;
    d.magick(c.source, c.picture);
    std::string gauge = c.gauge;
    gauge.replace(gauge.find(','), 1, ".000000,");
    test_support::write_file(d.home + "/gifcht.cfg", gauge + ".000000,10,10\n");
    const auto run = d.run(import_script(c.stitches, c.colours, c.threads_downs));
    ASSERT_EQ(run.status, 0) << run.output;
    d.convert(c.converter, c.picture, "converted.cht");
    const chart::Chart imported = read_chart(d.dir + "/OUT.CHT");
    const chart::Chart converted = read_chart(d.dir + "/converted.cht");
    ASSERT_GT(imported.width, 0);
    ASSERT_EQ(imported.width, converted.width);
    ASSERT_EQ(imported.height, converted.height);
    EXPECT_TRUE(imported.stitches == converted.stitches) << "stitch for stitch";
    EXPECT_TRUE(imported.key == converted.key) << "key for key";
    EXPECT_TRUE(imported.symbol_colors == converted.symbol_colors);
    EXPECT_TRUE(imported.palette == converted.palette);
    EXPECT_EQ(imported.gauge, converted.gauge);
    // Saved with F3, the chart is the converter's file byte for byte.
    EXPECT_EQ(d.file("OUT.CHT"), d.file("converted.cht"));
}

INSTANTIATE_TEST_SUITE_P(Pictures, Import, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The imported chart is on the screen exactly as the converter's chart of the same name
// opened with F2: the stitches, the screen colours and the file name, the picture's
// with ".cht", on the status line. Ctrl-Z gives back the empty start screen.
TEST(ImportScreen, LooksAsTheConvertersChartOpenedAndUndoTakesItBack) {
    Import_dir d;
    d.magick("rose:", "rose.png");
    const auto imported =
        d.run("shot start.png\nkey 15\nkey Down\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
              "shot imported.png\nkey 26\nshot undone.png\nkey 25\nshot redone.png\n");
    ASSERT_EQ(imported.status, 0) << imported.output;
    d.convert("--stitches 70 --colours 12 --threads dmc", "rose.png", "rose.cht");
    const auto opened = d.run("key F2\nkey Down\nkey Enter\nshot opened.png\n");
    ASSERT_EQ(opened.status, 0) << opened.output;
    const Picture start = d.shot("start.png"), shot = d.shot("imported.png");
    EXPECT_EQ(differing(shot, d.shot("opened.png")), 0);
    EXPECT_GT(differing(shot, start), 0);
    // Undone: the empty chart, the status line without a name; only the cursor stays
    // where the imported chart's centre was.
    const Picture undone = d.shot("undone.png");
    EXPECT_LT(differing(undone, start), 100);
    EXPECT_TRUE(undone.same_region(start, 0, 338, 639, 349));
    EXPECT_EQ(differing(d.shot("redone.png"), shot), 0);
}

// Esc at the file list, at either prompt and at the THREADS menu: the screen is the one
// before and nothing changed (no recovery file is written at the end).
TEST(ImportScreen, EscAtEveryStepLeavesEverythingAsItWas) {
    const char* steps[] = {
        "key 15\nkey Esc\n",
        "key 15\nkey Down\nkey Enter\nkey Esc\n",
        "key 15\nkey Down\nkey Enter\ntype 40\nkey Enter\nkey Esc\n",
        "key 15\nkey Down\nkey Enter\nkey Enter\ntype 9\nkey Enter\nkey Esc\n",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        Import_dir d;
        d.magick("rose:", "rose.png");
        const auto run = d.run(std::string("shot before.png\n") + step + "shot after.png\n");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(differing(d.shot("after.png"), d.shot("before.png")), 0);
        EXPECT_FALSE(d.recovered()) << "the chart changed";
    }
}

// A picture that cannot be read: a message (the box is on the screen), and after Enter
// the screen and the chart are as they were. A file that is no picture is refused at
// once; one cut short only when its pixels are read, after the answers.
TEST(ImportScreen, APictureThatCannotBeReadGetsAMessageAndChangesNothing) {
    struct Bad {
        const char* name;
        std::string bytes;
        const char* answers;
    };
    Import_dir source;
    source.magick("rose:", "rose.png");
    source.magick("wizard:", "wizard.jpg");
    const std::string png = source.file("rose.png"), jpeg = source.file("wizard.jpg");
    const Bad bad[] = {
        {"words.png", "just some words, not a picture\n", ""},
        {"empty.jpg", "", ""},
        {"cut.png", png.substr(0, png.size() / 2), "key Enter\nkey Enter\nkey Enter\n"},
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 3), "key Enter\nkey Enter\nkey Enter\n"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        Import_dir d;
        test_support::write_file(d.dir + "/" + b.name, b.bytes);
        const auto run = d.run(std::string("shot before.png\nkey 15\nkey Down\nkey Enter\n") +
                               b.answers + "shot message.png\nkey Enter\nshot after.png\n");
        ASSERT_EQ(run.status, 0) << run.output;
        const Picture before = d.shot("before.png");
        EXPECT_GT(differing(d.shot("message.png"), before), 0);
        EXPECT_EQ(differing(d.shot("after.png"), before), 0);
        EXPECT_FALSE(d.recovered());
    }
}

// The file list shows every picture the import reads, in any letter case, and nothing
// else. From the last row, ten steps up reach CANCEL only when the list holds CANCEL and
// the ten pictures: Enter there changes nothing, on any other row it opens a file (which
// is no picture, so a message would stay on the screen).
TEST(ImportScreen, TheFileListShowsEveryKindOfPicture) {
    Import_dir d;
    for (const char* name : {"a.PNG", "b.jpg", "c.JPEG", "d.webp", "e.tif", "f.TIFF", "g.heic",
                             "h.HEIF", "i.avif", "j.gif", "notes.txt", "chart.cht"})
        test_support::write_file(d.dir + "/" + name, "x");
    std::string script = "shot before.png\nkey 15\nkey End\n";
    for (int k = 0; k < 10; ++k)
        script += "key Up\n";
    script += "key Enter\nshot after.png\n";
    const auto run = d.run(script);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(differing(d.shot("after.png"), d.shot("before.png")), 0);
}

// FILE on the command line: a chart file opens as F2 opens it, a GIF as F1 does, any
// other picture is imported with the default answers, a missing file gets message 24
// and the chart stays empty.
TEST(CommandLineFile, EachKindIsOpenedAsItsCommandOpensIt) {
    Import_dir d;
    d.magick("rose:", "rose.png");
    d.sample("rose.gif", "rose.gif");
    d.convert("--stitches 40 --colours 6", "rose.png", "small.cht");
    ASSERT_EQ(d.run("shot start.png\n").status, 0);
    // The list shows rose.gif first, small.cht alone.
    ASSERT_EQ(d.run("key F1\nkey Down\nkey Enter\nshot f1.png\n").status, 0);
    ASSERT_EQ(d.run("key F2\nkey Down\nkey Enter\nshot f2.png\n").status, 0);
    ASSERT_EQ(d.run("key 15\nkey Down\nkey Down\nkey Enter\nkey Enter\nkey Enter\nkey Enter\n"
                    "shot ctrl_o.png\n")
                  .status,
              0);
    ASSERT_EQ(d.run("shot arg_gif.png\n", "./rose.gif").status, 0);
    ASSERT_EQ(d.run("shot arg_cht.png\n", "small.cht").status, 0);
    ASSERT_EQ(d.run("shot arg_png.png\n", "rose.png").status, 0);
    EXPECT_EQ(differing(d.shot("arg_gif.png"), d.shot("f1.png")), 0);
    EXPECT_EQ(differing(d.shot("arg_cht.png"), d.shot("f2.png")), 0);
    EXPECT_EQ(differing(d.shot("arg_png.png"), d.shot("ctrl_o.png")), 0);

    // The options still count beside the file; a missing file gets its message.
    const auto missing = d.run("shot message.png\nkey Enter\nshot after.png\n", "N missing.png");
    ASSERT_EQ(missing.status, 0) << missing.output;
    const Picture start = d.shot("start.png");
    EXPECT_GT(differing(d.shot("message.png"), start), 0);
    EXPECT_EQ(differing(d.shot("after.png"), start), 0);
}

// A file in another directory: that directory becomes the current one, so that the
// status line shows it and F3 saves beside the file.
TEST(CommandLineFile, AFileElsewhereMakesItsDirectoryTheCurrentOne) {
    Import_dir d;
    fs::create_directories(d.dir + "/sub");
    d.sample("rose.gif", "sub/rose.gif");
    const auto run = d.run("key F3\nkey Down\nkey Enter\ntype saved\nkey Enter\n",
                           "'" + d.dir + "/sub/rose.gif'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(fs::exists(d.dir + "/sub/SAVED.CHT"));
}

} // namespace
