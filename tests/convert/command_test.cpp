// build/gifcht-convert as a user runs it: real pictures made by ImageMagick at test time
// (rose:, wizard:, logo:, granite:), every output read back by another tool (the chart
// library's reader, giflib, ImageMagick), every bad input refused with one line and no
// output, and a chart opened and saved again in gifcht itself.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "chart/codec.h"
#include "import/threads.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out, err;
};

std::string quote(const std::string& s) {
    return "'" + s + "'";
}

class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test_support::make_temp_dir("convert_command"); }
    void TearDown() override { fs::remove_all(dir_); }

    Result run(const std::string& args) {
        std::string cmd = "cd " + quote(dir_) + " && " +
                          quote(GIFCHT_BINARY_DIR "/gifcht-convert") + " " + args +
                          " > run.stdout 2> run.stderr";
        int raw = std::system(cmd.c_str());
        Result r;
        if (raw != -1 && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        r.out = test_support::read_file(dir_ + "/run.stdout");
        r.err = test_support::read_file(dir_ + "/run.stderr");
        return r;
    }
    std::string magick(const std::string& args, const std::string& name) {
        std::string cmd = "convert " + args + " " + quote(dir_ + "/" + name) + " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return dir_ + "/" + name;
    }
    // ImageMagick's answer for a format string on a file.
    std::string identify(const std::string& format, const std::string& path) {
        std::string out = dir_ + "/identify.txt";
        std::string cmd = "identify -format " + quote(format) + " " + quote(path) + " > " +
                          quote(out) + " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return test_support::read_file(out);
    }
    // The mean of the picture's alpha (1 opaque), by ImageMagick.
    std::string alpha_mean(const std::string& path) {
        std::string out = dir_ + "/alpha.txt";
        std::string cmd = "convert " + quote(path) +
                          " -alpha extract -format '%[fx:mean]' info: > " + quote(out) +
                          " 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return test_support::read_file(out);
    }
    chart::Chart read_chart(const std::string& path) {
        auto r = chart::read_chart_file(path);
        if (auto* e = std::get_if<chart::Error>(&r)) {
            ADD_FAILURE() << path << ": error " << static_cast<int>(e->code);
            return {};
        }
        return std::get<chart::Chart>(r);
    }
    std::string dir_;
};

// A JPEG whose EXIF block says "turn 90 degrees clockwise to show" (orientation 6), as
// phones write them: an APP1 block put in after the start marker.
std::string phone_jpeg(const std::string& jpeg) {
    const unsigned char app1[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,    'M', 'M',
                                  0,    0x2A, 0,    0,    0,   8,   0,   1,   1, 0x12, 0,   3,
                                  0,    0,    0,    1,    0,   6,   0,   0,   0, 0,    0,   0};
    return jpeg.substr(0, 2) + std::string(reinterpret_cast<const char*>(app1), sizeof app1) +
           jpeg.substr(2);
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"', ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                fields.push_back(field), field.clear();
            } else {
                field += c;
            }
        }
        fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

struct Input_case {
    std::string name;
    std::string magick; // ImageMagick arguments making it ("" for the phone JPEG)
    int width, height;  // the chart's size without size options: 150 stitches across, or
                        // 150 rows for a tall picture, a smaller one a stitch a pixel
    bool has_empty;     // transparent parts
};

// Each kind of picture becomes a chart in DMC threads, a key whose stitch counts add up,
// a picture file and a stitch picture, each read back by another tool.
TEST_F(CommandTest, EveryKindOfPictureBecomesAChartInDmc) {
    const Input_case cases[] = {
        {"rose.png", "rose:", 70, 46, false},
        {"phone.jpg", "", 40, 60, false},
        {"logo.gif", "logo: -resize 50% -transparent white", 150, 113, true},
        {"granite.webp", "granite: -quality 90", 128, 128, false},
        {"wizard.tiff", "wizard: -resize 40%", 113, 150, false},
    };
    auto dmc = *import::find_thread_range("dmc");
    std::set<std::string> dmc_codes;
    for (const auto& t : dmc.threads)
        dmc_codes.insert(t.code);
    for (const Input_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string input;
        if (c.magick.empty()) {
            std::string stored = magick("wizard: -resize 60x40!", "stored.jpg");
            input = dir_ + "/" + c.name;
            test_support::write_file(input, phone_jpeg(test_support::read_file(stored)));
        } else {
            input = magick(c.magick, c.name);
        }
        for (const char* ext : {".cht", ".csv", ".gif", ".png"}) {
            Result r = run("--threads dmc --colours 12 " + quote(input) + " out" + ext);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "") << "no progress when stderr is not a terminal";
        }
        chart::Chart chart = read_chart(dir_ + "/out.cht");
        EXPECT_EQ(chart.width, c.width);
        EXPECT_EQ(chart.height, c.height);
        ASSERT_TRUE(chart.has_key());

        // The key file: real DMC codes, one line per symbol used, counts adding up.
        auto rows = csv_rows(test_support::read_file(dir_ + "/out.csv"));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"symbol", "index", "brand", "code", "name",
                                                     "rgb", "stitches", "strands", "skeins"}));
        long stitches = 0, non_empty = 0;
        for (uint8_t s : chart.stitches)
            non_empty += s != 0;
        std::set<int> listed;
        for (size_t i = 1; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 9u);
            EXPECT_EQ(rows[i][2], "DMC");
            EXPECT_TRUE(dmc_codes.count(rows[i][3])) << rows[i][3];
            int index = std::stoi(rows[i][1]);
            listed.insert(index);
            ASSERT_TRUE(chart.key[index]);
            EXPECT_EQ(chart.key[index]->code, rows[i][3]);
            stitches += std::stol(rows[i][6]);
        }
        EXPECT_EQ(stitches, non_empty);
        EXPECT_LE(listed.size(), 12u);
        EXPECT_EQ(non_empty < static_cast<long>(chart.stitches.size()), c.has_empty);

        // The picture file, read by giflib: GIF87a of the chart's size.
        int error = 0;
        GifFileType* gif = DGifOpenFileName((dir_ + "/out.gif").c_str(), &error);
        ASSERT_NE(gif, nullptr);
        ASSERT_EQ(DGifSlurp(gif), GIF_OK);
        EXPECT_EQ(gif->SWidth, c.width);
        EXPECT_EQ(gif->SHeight, c.height);
        DGifCloseFile(gif, &error);
        EXPECT_EQ(test_support::read_file(dir_ + "/out.gif").substr(0, 6), "GIF87a");

        // The stitch picture, read by ImageMagick: its size, and transparent where empty.
        EXPECT_EQ(identify("%w %h", dir_ + "/out.png"),
                  std::to_string(c.width) + " " + std::to_string(c.height));
        std::string opaque = alpha_mean(dir_ + "/out.png");
        EXPECT_NEAR(std::stod(opaque), static_cast<double>(non_empty) / chart.stitches.size(),
                    1e-3);
    }
}

// The phone photo stored 60 x 40 shows 40 x 60, and the chart follows what is shown.
TEST_F(CommandTest, PhonePhotoIsTurnedByItsExifTag) {
    std::string stored = magick("-size 60x20 xc:red -size 60x20 xc:blue -append", "s.jpg");
    test_support::write_file(dir_ + "/p.jpg", phone_jpeg(test_support::read_file(stored)));
    ASSERT_EQ(run("--colours 2 --threads none p.jpg p.png").status, 0);
    EXPECT_EQ(identify("%w %h", dir_ + "/p.png"), "40 60");
    // Red on the right after turning.
    EXPECT_EQ(identify("%[pixel:p{35,30}]", dir_ + "/p.png").substr(0, 4), "srgb");
    std::string right =
        identify("%[fx:int(255*p{35,30}.r)] %[fx:int(255*p{35,30}.b)]", dir_ + "/p.png");
    std::string left =
        identify("%[fx:int(255*p{4,30}.r)] %[fx:int(255*p{4,30}.b)]", dir_ + "/p.png");
    std::istringstream rs(right), ls(left);
    int rr, rb, lr, lb;
    rs >> rr >> rb;
    ls >> lr >> lb;
    EXPECT_GT(rr, 200);
    EXPECT_LT(rb, 60);
    EXPECT_GT(lb, 200);
    EXPECT_LT(lr, 60);
}

// Counts the stitches that no side neighbour shares the symbol of.
int lone_stitches(const chart::Chart& c) {
    int lone = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const uint8_t s = c.stitches[y * c.width + x];
            bool joined = false;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && nx < c.width && ny >= 0 && ny < c.height)
                    joined |= c.stitches[ny * c.width + nx] == s;
            }
            lone += !joined;
        }
    return lone;
}

// Dithering places single stitches on purpose: they are kept unless cleaning is asked for.
TEST_F(CommandTest, DitheredChartsAreNotCleanedUnlessAsked) {
    magick("-size 60x40 gradient:'#203080'-'#e0c040'", "ramp.png");
    ASSERT_EQ(run("--colours 4 --dither fs ramp.png fs.cht").status, 0);
    ASSERT_EQ(run("--colours 4 --dither fs --clean 2 ramp.png cleaned.cht").status, 0);
    ASSERT_EQ(run("--colours 4 ramp.png plain.cht").status, 0);
    EXPECT_GT(lone_stitches(read_chart(dir_ + "/fs.cht")), 100);
    EXPECT_EQ(lone_stitches(read_chart(dir_ + "/cleaned.cht")), 0);
    EXPECT_EQ(lone_stitches(read_chart(dir_ + "/plain.cht")), 0);
}

TEST_F(CommandTest, SizeGaugeAndEmptyColourOptions) {
    magick("rose:", "rose.png");
    ASSERT_EQ(run("--stitches 35 --gauge 10,20 --empty '#ffffff' rose.png r.cht").status, 0);
    chart::Chart c = read_chart(dir_ + "/r.cht");
    EXPECT_EQ(c.width, 35);
    EXPECT_EQ(c.height, 46); // 35 x 46/70 x 20/10
    EXPECT_EQ(c.gauge, (chart::Gauge{10, 20}));
    ASSERT_EQ(run("--width 4in --gauge 12.5,12.5 rose.png w.cht").status, 0);
    EXPECT_EQ(read_chart(dir_ + "/w.cht").width, 50);
    ASSERT_EQ(run("--rows 23 rose.png h.png").status, 0);
    EXPECT_EQ(identify("%w %h", dir_ + "/h.png"), "35 23");
    // A fabric count is the gauge when none is given: 8in of 14-count is 112 stitches.
    ASSERT_EQ(run("--width 8in --fabric 14 rose.png f.cht").status, 0);
    chart::Chart f = read_chart(dir_ + "/f.cht");
    EXPECT_EQ(f.width, 112);
    EXPECT_EQ(f.gauge, (chart::Gauge{14, 14}));
    // A knitter's swatch of 22 stitches and 30 rows to 4in: 5.5 and 7.5 an inch.
    ASSERT_EQ(run("--width 8in --gauge 22,30/4in rose.png k.cht").status, 0);
    chart::Chart k = read_chart(dir_ + "/k.cht");
    EXPECT_EQ(k.width, 44);
    EXPECT_EQ(k.gauge, (chart::Gauge{5.5f, 7.5f}));
}

// --only: the chart's threads are among those the stitcher listed, as numbers or as the
// key of an earlier chart; a number not in the range fails naming it, writing nothing.
TEST_F(CommandTest, OnlyTheThreadsOwned) {
    magick("rose:", "rose.png");
    test_support::write_file(dir_ + "/box.txt", "# my box\n310\n321 # red\n815\nblanc\n3865\n");
    ASSERT_EQ(run("--only box.txt --colours 12 rose.png a.csv").status, 0);
    const std::set<std::string> box{"310", "321", "815", "Blanc", "3865"};
    auto a = csv_rows(test_support::read_file(dir_ + "/a.csv"));
    ASSERT_GE(a.size(), 4u);
    for (size_t i = 1; i < a.size(); ++i)
        EXPECT_TRUE(box.count(a[i][3])) << a[i][3];

    // The key of that chart as the list: three colours chosen among its threads.
    ASSERT_EQ(run("--only a.csv --colours 3 rose.png b.csv").status, 0);
    auto b = csv_rows(test_support::read_file(dir_ + "/b.csv"));
    ASSERT_EQ(b.size(), 4u);
    for (size_t i = 1; i < b.size(); ++i)
        EXPECT_TRUE(box.count(b[i][3])) << b[i][3];

    test_support::write_file(dir_ + "/bad.txt", "310\n3999\n");
    Result r = run("--only bad.txt rose.png c.csv");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gifcht-convert: bad.txt: line 2: 3999 is not in the DMC range\n");
    EXPECT_FALSE(fs::exists(dir_ + "/c.csv"));
    Result missing = run("--only none.txt rose.png c.csv");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("gifcht-convert: none.txt: ", 0), 0u) << missing.err;
}

// A chart file in is taken as it stands: written back as a chart it is the same bytes.
TEST_F(CommandTest, ChartFileIsTakenAsItStands) {
    magick("rose:", "rose.png");
    ASSERT_EQ(run("--threads anchor --colours 6 rose.png a.cht").status, 0);
    Result r = run("--colours 2 --stitches 10 --colors 3 --dither fs a.cht b.cht");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(test_support::read_file(dir_ + "/a.cht"), test_support::read_file(dir_ + "/b.cht"));
    // The options that would have made the chart are named once, on one line.
    EXPECT_EQ(r.err, "gifcht-convert: a.cht: a chart file is taken as it stands; --colours, "
                     "--stitches, --dither ignored\n");
    EXPECT_EQ(run("--title Rose a.cht b.pdf").err, "") << "other options are no note";
    ASSERT_EQ(run("a.cht a.csv").status, 0);
    auto rows = csv_rows(test_support::read_file(dir_ + "/a.csv"));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1][2], "Anchor");
}

// A chart file whose image data stops before its last row is refused with the row it ends
// in, and nothing is written; gifcht's open command still shows the rows that are there.
TEST_F(CommandTest, AChartFileCutShortIsRefusedWithTheRowItEndsIn) {
    magick("rose:", "rose.png");
    ASSERT_EQ(run("--threads dmc --colours 6 rose.png whole.cht").status, 0);
    const chart::Chart whole = read_chart(dir_ + "/whole.cht");
    ASSERT_EQ(whole.height, 46);
    const std::string bytes = test_support::read_file(dir_ + "/whole.cht");
    // The image data runs from the end of the settings block (13 + 48 + 10 + 259 bytes in)
    // to the key block.
    const size_t data = 13 + 48 + 10 + 259, key = bytes.find("GIFCHTKY") - 3;
    ASSERT_LT(data + 100, key);
    std::set<int> rows_named;
    for (const size_t keep : {data + 40, data + (key - data) / 2, key - 12}) {
        SCOPED_TRACE(keep);
        test_support::write_file(dir_ + "/cut.cht", bytes.substr(0, keep));
        for (const char* out : {"cut.png", "cut.pdf", "cut.csv", "again.cht"}) {
            const Result r = run(std::string("cut.cht ") + out);
            EXPECT_EQ(r.status, 1) << out;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(r.err, m,
                                         std::regex("gifcht-convert: cut\\.cht: the chart is cut "
                                                    "short: its image data ends in row (\\d+) of "
                                                    "46\n")))
                << r.err;
            rows_named.insert(std::stoi(m[1]));
            EXPECT_FALSE(fs::exists(dir_ + "/" + out)) << out;
        }
    }
    EXPECT_EQ(rows_named.size(), 3u) << "each cut ends in a row of its own";

    // gifcht opens the same file, and saved again it holds the rows that were there.
    std::string ready = test_support::make_ready_dir("convert_cut_gifcht");
    test_support::write_file(ready + "/CUT.CHT", bytes.substr(0, data + (key - data) / 2));
    const auto program = test_support::run_program(
        ready, "key F2\nkey Down\nkey Enter\nkey F3\nkey Down\nkey Enter\ntype kept\nkey Enter\n");
    ASSERT_EQ(program.status, 0) << program.output;
    const chart::Chart kept = read_chart(ready + "/KEPT.CHT");
    ASSERT_EQ(kept.width, whole.width);
    ASSERT_EQ(kept.height, whole.height);
    // The rows read are the chart's, the row the data ends in is partly there, and the
    // rest are empty.
    int first_differing = 0;
    while (first_differing < kept.height &&
           std::equal(kept.stitches.begin() + first_differing * kept.width,
                      kept.stitches.begin() + (first_differing + 1) * kept.width,
                      whole.stitches.begin() + first_differing * whole.width))
        ++first_differing;
    EXPECT_GT(first_differing, 1);
    EXPECT_LT(first_differing, kept.height - 1);
    EXPECT_TRUE(std::all_of(kept.stitches.begin() + (first_differing + 1) * kept.width,
                            kept.stitches.end(), [](uint8_t v) { return v == 0; }));
}

// The picture file shows each stitch in the screen colour its thread has in the chart: the
// entry the chart draws its symbol in, or for a thread on black or white the nearest
// entry F1 takes from the file. giflib and ImageMagick read every pixel in that colour,
// and the converter reading the picture file back finds only those colours.
TEST_F(CommandTest, PictureFileShowsTheThreadsScreenColours) {
    magick("rose:", "rose.png");
    ASSERT_EQ(run("--threads dmc --colours 8 rose.png r.cht").status, 0);
    ASSERT_EQ(run("r.cht r.gif").status, 0);
    chart::Chart c = read_chart(dir_ + "/r.cht");
    auto screen = [&](int entry) {
        int ega = c.palette[entry];
        uint32_t rgb = 0;
        for (int shift : {5, 4, 3}) {
            int hi = (ega >> (shift - 3)) & 1, lo = (ega >> shift) & 1;
            rgb = rgb << 8 | static_cast<uint32_t>((2 * hi + lo) * 0x55);
        }
        return rgb;
    };
    std::set<uint32_t> shown; // the colours the stitches may have in the picture file
    for (int e = 1; e <= 14; ++e)
        shown.insert(screen(e));

    int error = 0;
    GifFileType* gif = DGifOpenFileName((dir_ + "/r.gif").c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    ASSERT_NE(gif->SColorMap, nullptr);
    ASSERT_EQ(gif->SColorMap->ColorCount, 256);
    ASSERT_EQ(gif->ImageCount, 1);
    const SavedImage& image = gif->SavedImages[0];
    std::string gm = dir_ + "/r.rgb";
    ASSERT_EQ(
        std::system(("convert " + quote(dir_ + "/r.gif") + " -depth 8 rgb:" + quote(gm)).c_str()),
        0);
    std::string magick_rgb = test_support::read_file(gm);
    ASSERT_EQ(magick_rgb.size(), c.stitches.size() * 3);
    int wrong = 0, off_entry = 0;
    for (size_t i = 0; i < c.stitches.size(); ++i) {
        int v = image.RasterBits[i];
        GifColorType g = gif->SColorMap->Colors[v];
        uint32_t by_giflib = uint32_t{g.Red} << 16 | uint32_t{g.Green} << 8 | g.Blue;
        auto m = [&](int k) {
            return static_cast<uint32_t>(static_cast<uint8_t>(magick_rgb[3 * i + k]));
        };
        uint32_t by_magick = m(0) << 16 | m(1) << 8 | m(2);
        int k = c.stitches[i];
        if (k == 0) {
            wrong += v != 0;
            continue;
        }
        // As F1 draws it: value v in its default entry, which the file's table sets.
        uint32_t f1 = screen(chart::default_symbol_color(v));
        wrong += by_giflib != f1 || by_magick != f1 || !shown.count(f1);
        int e = c.symbol_colors[k];
        if (e >= 1 && e <= 14)
            wrong += f1 != screen(e);
        else
            ++off_entry;
    }
    DGifCloseFile(gif, &error);
    EXPECT_EQ(wrong, 0);
    EXPECT_LT(off_entry, static_cast<int>(c.stitches.size()));

    ASSERT_EQ(run("--threads none r.gif back.csv").status, 0);
    auto rows = csv_rows(test_support::read_file(dir_ + "/back.csv"));
    ASSERT_GE(rows.size(), 3u);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(shown.count(std::stoul(rows[i][5].substr(1), nullptr, 16))) << rows[i][5];
}

// A picture without an opaque pixel is no error: its chart is all empty stitches and its
// key lists no symbol.
TEST_F(CommandTest, FullyTransparentPictureGivesAnEmptyChart) {
    magick("-size 20x10 xc:none", "clear.png");
    ASSERT_EQ(run("clear.png clear.cht").status, 0);
    chart::Chart c = read_chart(dir_ + "/clear.cht");
    EXPECT_EQ(c.width, 20);
    EXPECT_EQ(c.height, 10);
    EXPECT_EQ(std::count(c.stitches.begin(), c.stitches.end(), 0), 200);
    EXPECT_FALSE(c.has_key());
    ASSERT_EQ(run("clear.png clear.csv").status, 0);
    EXPECT_EQ(test_support::read_file(dir_ + "/clear.csv"),
              "symbol,index,brand,code,name,rgb,stitches,strands,skeins\n");
}

// On a terminal the steps show on one line of stderr, rewritten in place and wiped at the
// end (util-linux's script gives the run a terminal).
TEST_F(CommandTest, ProgressOnlyOnATerminal) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1)";
    magick("rose:", "rose.png");
    std::string cmd = "cd " + quote(dir_) + " && script -qec " +
                      quote(GIFCHT_BINARY_DIR "/gifcht-convert rose.png r.cht") +
                      " /dev/null > tty.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string tty = test_support::read_file(dir_ + "/tty.txt");
    EXPECT_NE(tty.find("\rgifcht-convert: reading the picture..."), std::string::npos) << tty;
    EXPECT_NE(tty.find("gifcht-convert: choosing the colours..."), std::string::npos);
    EXPECT_EQ(tty.substr(tty.size() - 4), "\r\033[K") << "the line wiped at the end";
    EXPECT_TRUE(fs::exists(dir_ + "/r.cht"));
}

TEST_F(CommandTest, HelpAndVersion) {
    Result h = run("--help");
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("Usage: gifcht-convert"), std::string::npos);
    EXPECT_NE(h.out.find("--threads"), std::string::npos);
    Result v = run("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("gifcht-convert ", 0), 0u);
}

struct Bad_case {
    std::string name;
    std::string args;
    int status;
    std::string names; // what the one line names after "gifcht-convert: "
};

// Each bad input: one line on stderr naming the file or option, the exit status, and no
// output file; an existing output is left as it was.
TEST_F(CommandTest, BadInputIsRefusedAndNothingIsWritten) {
    std::string png = test_support::read_file(magick("rose:", "good.png"));
    std::string jpeg = test_support::read_file(magick("rose:", "good.jpg"));
    test_support::write_file(dir_ + "/text.png", "not a picture at all\n");
    test_support::write_file(dir_ + "/empty.png", "");
    test_support::write_file(dir_ + "/short.png", png.substr(0, png.size() / 2));
    test_support::write_file(dir_ + "/short.jpg", jpeg.substr(0, jpeg.size() / 3));
    // A progressive JPEG cut short after its first scans: libvips reports the short file
    // only when the pixels are computed.
    std::string progressive =
        test_support::read_file(magick("granite: -interlace Plane -quality 85", "prog.jpg"));
    for (size_t n : {1000, 2000})
        test_support::write_file(dir_ + "/prog" + std::to_string(n) + ".jpg",
                                 progressive.substr(0, n));
    // PNG headers claiming 20000000 x 20000000 pixels (beyond what libvips opens) and
    // 100000 x 100000 (beyond what the converter takes on).
    magick("-size 1x1 xc:red", "tiny.png");
    std::string big = test_support::read_file(dir_ + "/tiny.png");
    auto claiming = [&](uint32_t side) {
        for (int at : {16, 20})
            for (int i = 0; i < 4; ++i)
                big[at + i] = static_cast<char>(side >> (24 - 8 * i));
        uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(big.data() + 12), 17); // IHDR
        for (int i = 0; i < 4; ++i)
            big[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        return big;
    };
    test_support::write_file(dir_ + "/huge.png", claiming(20000000));
    test_support::write_file(dir_ + "/large.png", claiming(100000));
    fs::create_directory(dir_ + "/adir.png");
    test_support::write_file(dir_ + "/tall.png", png);

    const Bad_case cases[] = {
        {"not a picture", "text.png out.cht", 1, "text.png"},
        {"cut short PNG", "short.png out.cht", 1, "short.png"},
        {"cut short JPEG", "short.jpg out.cht", 1, "short.jpg"},
        {"progressive JPEG cut at 1000 bytes", "prog1000.jpg out.cht", 1, "prog1000.jpg"},
        {"progressive JPEG cut at 2000 bytes", "prog2000.jpg out.cht", 1, "prog2000.jpg"},
        {"empty", "empty.png out.cht", 1, "empty.png"},
        {"too large for libvips", "huge.png out.cht", 1, "huge.png"},
        {"too large to take on", "large.png out.cht", 1, "large.png"},
        {"missing", "nowhere.png out.cht", 1, "nowhere.png"},
        {"a directory", "adir.png out.cht", 1, "adir.png"},
        {"output directory missing", "good.png no/such/dir/out.cht", 1, "no/such/dir/out.cht"},
        {"size out of range for the picture", "--stitches 640 --gauge 10,100 good.png out.cht", 1,
         "--stitches"},
        // A value out of its range fails as a size out of range does; a value that is not
        // of its kind at all is a usage error.
        {"--stitches 0", "--stitches 0 good.png out.cht", 1, "--stitches"},
        {"--stitches 641", "--stitches 641 good.png out.cht", 1, "--stitches"},
        {"--colours 254", "--colours 254 good.png out.cht", 1, "--colours"},
        {"--gauge 0,10", "--gauge 0,10 good.png out.cht", 1, "--gauge"},
        {"--width 0cm", "--width 0cm good.png out.cht", 1, "--width"},
        {"--width 200in", "--width 200in good.png out.cht", 1, "--width"},
        {"--clean 101", "--clean 101 good.png out.cht", 1, "--clean"},
        {"--strands 7", "--strands 7 good.png out.pdf", 1, "--strands"},
        {"--stitches ten", "--stitches ten good.png out.cht", 2, "--stitches"},
        {"--gauge 10", "--gauge 10 good.png out.cht", 2, "--gauge"},
        {"--width 7", "--width 7 good.png out.cht", 2, "--width"},
        {"--strands two", "--strands two good.png out.pdf", 2, "--strands"},
        {"unknown option", "--sparkle good.png out.cht", 2, "--sparkle"},
        {"no output", "good.png", 2, "usage"},
        {"unknown output kind", "good.png out.bmp", 2, "out.bmp"},
    };
    for (const Bad_case& c : cases) {
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.rfind("gifcht-convert: " + c.names + ": ", 0), 0u)
            << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_FALSE(fs::exists(dir_ + "/out.cht")) << c.name;
        EXPECT_FALSE(fs::exists(dir_ + "/out.bmp")) << c.name;
        EXPECT_FALSE(fs::exists(dir_ + "/out.pdf")) << c.name;
    }
    // Nothing but the files made here is left in the directory: no temporary files.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
        names.insert(e.path().filename().string());
    for (const std::string& n : names)
        EXPECT_TRUE(n.find(".tmp") == std::string::npos && n.find("out.") != 0) << n;

    // An existing output survives a failed run whole.
    test_support::write_file(dir_ + "/keep.cht", "what was there");
    EXPECT_EQ(run("short.png keep.cht").status, 1);
    EXPECT_EQ(test_support::read_file(dir_ + "/keep.cht"), "what was there");
    EXPECT_EQ(run("good.png keep.cht").status, 0);
    EXPECT_EQ(test_support::read_file(dir_ + "/keep.cht").substr(0, 4), "CHTV");
}

// An input the user may not read and an output directory the user may not write: as root
// (who may do both) the converter is run as the unprivileged user "nobody" by setpriv.
TEST_F(CommandTest, UnreadableInputAndUnwritableOutput) {
    std::string as_user;
    if (::geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "no setpriv";
        as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    magick("rose:", "rose.png");
    magick("rose:", "locked.png");
    fs::permissions(dir_ + "/locked.png", fs::perms::none);
    std::string out = test_support::make_temp_dir("convert_writable");
    fs::permissions(out, fs::perms::all); // anyone may write here, but not in dir_
    auto run_as = [&](const std::string& args) {
        std::string cmd = "cd " + quote(dir_) + " && " + as_user +
                          quote(GIFCHT_BINARY_DIR "/gifcht-convert") + " " + args + " 2> " +
                          quote(out + "/err.txt");
        int raw = std::system(cmd.c_str());
        return std::pair{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1,
                         test_support::read_file(out + "/err.txt")};
    };
    auto [status, err] = run_as("locked.png " + quote(out + "/a.cht"));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "gifcht-convert: locked.png: Permission denied\n");
    EXPECT_FALSE(fs::exists(out + "/a.cht"));

    if (!as_user.empty() || ::access(dir_.c_str(), W_OK) != 0) {
        auto [status2, err2] = run_as("rose.png here.cht");
        EXPECT_EQ(status2, 1);
        EXPECT_EQ(err2.rfind("gifcht-convert: here.cht: ", 0), 0u) << err2;
        EXPECT_FALSE(fs::exists(dir_ + "/here.cht"));
    }
    auto [status3, err3] = run_as("rose.png " + quote(out + "/b.cht"));
    EXPECT_EQ(status3, 0) << err3;
    fs::remove_all(out);
}

// The charts of a PNG, a phone JPEG, a transparent GIF89a and a WebP open in gifcht with F2
// and show their symbols in the colours chosen for the threads; saved again with F9 they
// keep their key.
TEST_F(CommandTest, ChartsOpenInGifchtAndKeepTheirKeyThroughASave) {
    std::string stored = magick("wizard: -resize 90x60!", "stored.jpg");
    test_support::write_file(dir_ + "/phone.jpg", phone_jpeg(test_support::read_file(stored)));
    const std::vector<std::string> inputs = {
        magick("rose:", "rose.png"), dir_ + "/phone.jpg",
        magick("logo: -resize 40% -transparent white", "logo.gif"),
        magick("granite: -quality 90", "granite.webp")};
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input);
        std::string ready = test_support::make_ready_dir("convert_gifcht");
        Result r =
            run("--threads dmc --colours 8 " + quote(input) + " " + quote(ready + "/CHART.CHT"));
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(run(quote(ready + "/CHART.CHT") + " " + quote(ready + "/CHART.GIF")).status, 0);
        chart::Chart before = read_chart(ready + "/CHART.CHT");
        ASSERT_TRUE(before.has_key());

        auto run_result =
            test_support::run_program(ready, "key F1\nkey Down\nkey Enter\nshot picture.png\n"
                                             "key F2\nkey Down\nkey Enter\nshot opened.png\n"
                                             "key F2\nkey Down\nkey Enter\n"
                                             "key F9\nkey Down\nkey Down\nkey Enter\n");
        ASSERT_EQ(run_result.status, 0) << run_result.output;
        test_support::Picture shot;
        ASSERT_TRUE(test_support::read_png(ready + "/opened.png", &shot));
        // The screen shows the chart in its own palette: the screen colour of the most used
        // symbol drawn in an entry the chart set (not black, not as at start-up) is there,
        // in the grid below the headers.
        std::map<int, long> use;
        for (uint8_t s : before.stitches)
            if (s) ++use[s];
        int best = 0;
        long best_use = 0;
        for (auto [k, n] : use) {
            int e = before.symbol_colors[k];
            if (e >= 1 && e <= 14 && before.palette[e] != chart::START_PALETTE[e] && n > best_use)
                best = k, best_use = n;
        }
        ASSERT_NE(best, 0) << "some symbol in a colour the chart chose";
        int ega = before.palette[before.symbol_colors[best]];
        uint32_t rgb = 0;
        for (int shift : {5, 4, 3}) {
            int hi = (ega >> (shift - 3)) & 1, lo = (ega >> shift) & 1;
            rgb = rgb << 8 | static_cast<uint32_t>((2 * hi + lo) * 0x55);
        }
        EXPECT_GT(shot.count(rgb, 0, 40, shot.width - 1, shot.height - 20), 20)
            << "EGA colour " << ega;

        // The picture file, opened first with F1 (so that nothing is left of a chart opened
        // before it), shows the chart's screen colours: every colour of its grid is one the
        // chart shows (its symbols differ: a picture file has no key), and
        // the most used chosen colour is there. (F9 saves the chart opened again after both.)
        test_support::Picture picture;
        ASSERT_TRUE(test_support::read_png(ready + "/picture.png", &picture));
        std::set<uint32_t> chart_colours;
        for (int y = 40; y < shot.height - 20; ++y)
            for (int x = 0; x < shot.width; ++x)
                chart_colours.insert(shot.at(x, y));
        // The cursor, on the middle stitch, is drawn over its cell in a colour of its own.
        auto cursor = [](int x, int y) { return x >= 300 && x < 345 && y >= 170 && y < 200; };
        std::set<uint32_t> strange;
        for (int y = 40; y < picture.height - 20; ++y)
            for (int x = 0; x < picture.width; ++x)
                if (!cursor(x, y) && !chart_colours.count(picture.at(x, y)))
                    strange.insert(picture.at(x, y));
        EXPECT_TRUE(strange.empty())
            << "the picture file shows " << strange.size()
            << " colours the chart does not, such as " << (strange.empty() ? 0 : *strange.begin());
        EXPECT_GT(picture.count(rgb, 0, 40, picture.width - 1, picture.height - 20), 20)
            << "EGA colour " << ega;

        chart::Chart after = read_chart(ready + "/CHART.CHT");
        EXPECT_EQ(after.key, before.key);
        EXPECT_EQ(after.stitches, before.stitches);
        EXPECT_EQ(after.palette, before.palette);
        fs::remove_all(ready);
    }
}

} // namespace
