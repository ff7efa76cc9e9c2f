// The whole program as a new user meets it, headless, over two sessions
// (tests/scripts/journey_first_run.script and journey_second_run.script).
//
// The first session starts in a fresh directory that holds the program's data files and
// one picture, rose.gif, and no configuration file at all: neither gifcht.cfg (so the
// gauge starts at 10 x 10) nor gifchtpt.cfg (so no printer is described, and printing to
// the printer is refused). It opens the picture, looks at it in the picture view, sets the
// gauge to 12 stitches and 10 rows per inch and the grid lines to every 5 stitches and 4
// rows, resizes the chart to a finished width of 5 inches, replaces one symbol by another,
// recolours that symbol, inserts a row, saves a chart file and quits.
//
// Between the sessions the user describes a printer: gifchtpt.cfg is copied in (the
// printer stream cannot be tried without one); gifcht.cfg stays missing, so everything the
// second session shows of the gauge and grid lines comes from the chart file. The second
// session opens the chart file and prints the whole chart as a print image and to the
// printer stream.
//
// Everything is checked from the outside: the chart file and the print image by giflib
// (the chart file after its own signature and settings block are taken out), the printer
// stream by the tests' ESC/P reader, the screens by their screenshots. The expected chart
// is worked out here from rose.gif by the rules of the steps the user took.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "print/escp_reader.h"
#include "print/glyph_reference.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::Picture;
using Grid = std::vector<std::vector<int>>; // [row][column] colour indices

const fs::path RUN_DIR = fs::path(GIFCHT_BINARY_DIR) / "run";
const fs::path SCRIPTS = fs::path(GIFCHT_SOURCE_DIR) / "tests" / "scripts";

// What the user asked for, and what it makes of rose.gif (70 x 46 stitches).
constexpr int ROSE_WIDTH = 70, ROSE_HEIGHT = 46;
constexpr int WIDTH = 60;   // 5 inches at 12 stitches to the inch
constexpr int HEIGHT = 47;  // one row inserted
constexpr int V = 5, H = 6; // stitch width and height in position units at 12 x 10
constexpr int REPLACED = 6, REPLACEMENT = 20;
constexpr int RECOLOURED = 8;    // symbol 20's new colour (its own is 6)
constexpr int INSERTED_ROW = 25; // the cursor's row: two below the centre row 23
constexpr int PICTURE_TOP = 9;   // first canvas row of the picture view (small font + 1)

// ---- GIF files through giflib ----

struct Gif {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<std::array<uint8_t, 3>> colours; // the global colour table
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Memory {
    const std::string* bytes;
    size_t at = 0;
};

int read_memory(GifFileType* gif, GifByteType* out, int n) {
    auto* m = static_cast<Memory*>(gif->UserData);
    size_t k = std::min(static_cast<size_t>(n), m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, k);
    m->at += k;
    return static_cast<int>(k);
}

Gif decode_gif(const std::string& bytes) {
    Gif g;
    Memory m{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&m, read_memory, &error);
    if (gif == nullptr) {
        ADD_FAILURE() << "giflib refuses the file: " << GifErrorString(error);
        return g;
    }
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        ADD_FAILURE() << "giflib cannot read the image: " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        return g;
    }
    const SavedImage& image = gif->SavedImages[0];
    g.width = image.ImageDesc.Width;
    g.height = image.ImageDesc.Height;
    g.pixels.assign(image.RasterBits, image.RasterBits + g.width * g.height);
    if (gif->SColorMap != nullptr)
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            g.colours.push_back({c.Red, c.Green, c.Blue});
        }
    g.ok = true;
    DGifCloseFile(gif, &error);
    return g;
}

// A chart file: the GIF87a layout with the signature CHTV32 and a 259-byte settings block
// between the image descriptor and the code size byte. giflib knows neither, so the
// signature is patched and the block taken out before the rest is decoded.
struct Chart_file {
    std::string signature;
    std::vector<uint8_t> settings; // the 259 bytes
    Gif image;
};

Chart_file read_chart_file(const fs::path& path) {
    Chart_file c;
    std::string bytes = test_support::read_file(path.string());
    if (bytes.size() < 13) {
        ADD_FAILURE() << path << " is too short";
        return c;
    }
    c.signature = bytes.substr(0, 6);
    const auto flags = static_cast<uint8_t>(bytes[10]);
    size_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0);
    if (bytes.size() < at + 10 + 259 || bytes[at] != ',') {
        ADD_FAILURE() << "no image descriptor where it belongs in " << path;
        return c;
    }
    EXPECT_EQ(static_cast<uint8_t>(bytes[at + 9]) & 0x80, 0) << "a chart file has no local table";
    const size_t block = at + 10;
    c.settings.assign(bytes.begin() + block, bytes.begin() + block + 259);
    std::string gif = "GIF87a" + bytes.substr(6, block - 6) + bytes.substr(block + 259);
    c.image = decode_gif(gif);
    return c;
}

// ---- The expected chart ----

// rose.gif as the chart grid holds it after each step. The loader centres a picture in
// the 640-column grid, so rose.gif's first column is grid column 320 - 70 / 2 = 285; the
// resize from 70 to 60 stitches (10 fewer) drops, after every grid column that is a
// multiple of ceil(60 / 10) + 1 = 7, the column that follows it.
std::vector<int> resized_columns() {
    std::vector<int> kept; // picture columns of rose.gif, in order
    const int first = 320 - ROSE_WIDTH / 2;
    for (int m = first; m < first + ROSE_WIDTH; ++m) {
        kept.push_back(m - first);
        if (m % 7 == 0) ++m;
    }
    kept.resize(WIDTH); // what runs past the new width is dropped
    return kept;
}

Grid resized(const Gif& rose) {
    const std::vector<int> columns = resized_columns();
    Grid g(ROSE_HEIGHT, std::vector<int>(WIDTH));
    for (int y = 0; y < ROSE_HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            g[y][x] = rose.at(columns[x], y);
    return g;
}

// Then symbol 6 became 20 and an empty row went in at the cursor, the rows below it
// moving down.
Grid final_chart(const Gif& rose) {
    Grid g = resized(rose);
    for (auto& row : g)
        for (int& s : row)
            if (s == REPLACED) s = REPLACEMENT;
    g.insert(g.begin() + INSERTED_ROW, std::vector<int>(WIDTH, 0));
    return g;
}

std::vector<int> used_indices(const Grid& g) {
    std::set<int> used;
    for (const auto& row : g)
        for (int s : row)
            if (s != 0) used.insert(s);
    return {used.begin(), used.end()};
}

// The start-up colour of a symbol: 1 to 14 in turn.
int default_colour(int index) {
    return index == 0 ? 0 : (index - 1) % 14 + 1;
}

uint32_t rgb(const std::array<uint8_t, 3>& c) {
    return (c[0] << 16) | (c[1] << 8) | c[2];
}

// ---- The two sessions ----

class Journey : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = test_support::make_temp_dir("journey");
        const fs::path dir(dir_);
        // The data files of the ready directory, but no configuration file and no picture
        // but rose.gif.
        for (const auto& entry : fs::directory_iterator(RUN_DIR)) {
            const std::string name = entry.path().filename().string();
            if (name == "gifcht.cfg" || name == "gifchtpt.cfg") continue;
            if (entry.path().extension() == ".gif" && name != "rose.gif") continue;
            fs::copy(entry.path(), dir / name, fs::copy_options::recursive);
        }
        printer_ = (dir / "journey.prn").string();
        // The runs keep the harness's own idle count: the print image's pixel source polls
        // for Esc once a pixel, 2701 times between two progress dots, and with a much
        // smaller count the next line of the script would reach it in the middle of the
        // print job.

        const auto first = test_support::run_program(
            dir_, test_support::read_file((SCRIPTS / "journey_first_run.script").string()),
            {{"GIFCHT_PRINTER", printer_}});
        first_status_ = first.status;
        first_output_ = first.output;
        stream_after_first_ = fs::exists(printer_);
        cfg_after_first_ = fs::exists(dir / "gifcht.cfg");

        fs::copy_file(RUN_DIR / "gifchtpt.cfg", dir / "gifchtpt.cfg");
        const auto second = test_support::run_program(
            dir_, test_support::read_file((SCRIPTS / "journey_second_run.script").string()),
            {{"GIFCHT_PRINTER", printer_}});
        second_status_ = second.status;
        second_output_ = second.output;
    }

    void SetUp() override {
        ASSERT_TRUE(fs::exists(RUN_DIR / "rose.gif")) << "the sample pictures are missing";
        ASSERT_EQ(first_status_, 0) << first_output_;
        ASSERT_EQ(second_status_, 0) << second_output_;
        rose_ = decode_gif(test_support::read_file((fs::path(dir_) / "rose.gif").string()));
        ASSERT_TRUE(rose_.ok);
        ASSERT_EQ(rose_.width, ROSE_WIDTH);
        ASSERT_EQ(rose_.height, ROSE_HEIGHT);
        expected_ = final_chart(rose_);
        glyphs_ = glyphs::read_glyph_file((RUN_DIR / "prtgif.dta").string());
        ASSERT_GT(glyphs_.size(), 200u);
    }

    Picture shot(const std::string& name) const {
        Picture p;
        EXPECT_TRUE(test_support::read_png(dir_ + "/" + name, &p)) << name;
        return p;
    }

    static std::string dir_, printer_, first_output_, second_output_;
    static int first_status_, second_status_;
    static bool stream_after_first_, cfg_after_first_;
    Gif rose_;
    Grid expected_;
    std::vector<glyphs::Rows> glyphs_;
};
std::string Journey::dir_, Journey::printer_, Journey::first_output_, Journey::second_output_;
int Journey::first_status_ = -1, Journey::second_status_ = -1;
bool Journey::stream_after_first_ = false, Journey::cfg_after_first_ = false;

TEST_F(Journey, TheModelOfTheStepsIsSound) {
    // The picture has the symbol that is replaced, and the resize keeps 60 of its columns
    // with 10 dropped, none twice.
    bool has_replaced = false;
    for (uint8_t p : rose_.pixels)
        has_replaced |= p == REPLACED;
    EXPECT_TRUE(has_replaced);
    std::vector<int> columns = resized_columns();
    EXPECT_TRUE(std::is_sorted(columns.begin(), columns.end()));
    EXPECT_EQ(std::set<int>(columns.begin(), columns.end()).size(), static_cast<size_t>(WIDTH));
    EXPECT_EQ(columns.back(), ROSE_WIDTH - 1);
}

TEST_F(Journey, ThePictureViewShowsOnePixelPerStitch) {
    // With the box taken off, stitch (x, y) is pixel (x, PICTURE_TOP + y) in the screen
    // colour of its symbol; the chart file's colour table is the palette that was on the
    // screen (the palette is not changed on the way), in the screenshot's own levels.
    const Chart_file chart = read_chart_file(fs::path(dir_) / "JOURNEY.CHT");
    ASSERT_TRUE(chart.image.ok);
    ASSERT_EQ(chart.image.colours.size(), 16u);
    const Picture view = shot("journey_view.png");
    ASSERT_EQ(view.height, 350);
    int wrong = 0;
    for (int y = 0; y < ROSE_HEIGHT; ++y)
        for (int x = 0; x < ROSE_WIDTH; ++x)
            wrong += view.at(x, PICTURE_TOP + y) !=
                     rgb(chart.image.colours[default_colour(rose_.at(x, y))]);
    EXPECT_EQ(wrong, 0);
    // Nothing right of or below the picture.
    const uint32_t background = rgb(chart.image.colours[0]);
    EXPECT_EQ(view.count(background, ROSE_WIDTH, PICTURE_TOP, 639, 349),
              (640 - ROSE_WIDTH) * (350 - PICTURE_TOP));
    EXPECT_EQ(view.count(background, 0, PICTURE_TOP + ROSE_HEIGHT, ROSE_WIDTH - 1, 349),
              ROSE_WIDTH * (350 - PICTURE_TOP - ROSE_HEIGHT));
    // With the box on, only the box's outline differs.
    const Picture boxed = shot("journey_view_box.png");
    EXPECT_FALSE(boxed.same_region(view, 0, PICTURE_TOP, ROSE_WIDTH - 1, PICTURE_TOP + 45));
    EXPECT_TRUE(boxed.same_region(view, ROSE_WIDTH + 1, PICTURE_TOP, 639, 349));
}

TEST_F(Journey, TheResizePreviewIsTheResizedChart) {
    // At 12 x 10 a stitch is 5 pixels wide and 6 high in the preview; the columns that the
    // resize drops are left out, so the preview is 300 pixels wide.
    const Chart_file chart = read_chart_file(fs::path(dir_) / "JOURNEY.CHT");
    ASSERT_TRUE(chart.image.ok);
    const Grid g = resized(rose_);
    const Picture preview = shot("journey_resize_preview.png");
    ASSERT_EQ(preview.height, 350);
    int wrong = 0;
    for (int y = 0; y < ROSE_HEIGHT * H; ++y)
        for (int x = 0; x < WIDTH * V; ++x)
            wrong += preview.at(x, PICTURE_TOP + y) !=
                     rgb(chart.image.colours[default_colour(g[y / H][x / V])]);
    EXPECT_EQ(wrong, 0);
    const uint32_t background = rgb(chart.image.colours[0]);
    EXPECT_EQ(preview.count(background, WIDTH * V, PICTURE_TOP, 639, 349),
              (640 - WIDTH * V) * (350 - PICTURE_TOP));
}

TEST_F(Journey, WithoutAPrinterDescriptionNothingIsPrinted) {
    // Print item 3 in the first session showed a message over the grid and wrote no
    // byte; the session went on and saved. Nothing wrote a gifcht.cfg either.
    EXPECT_FALSE(stream_after_first_);
    EXPECT_FALSE(cfg_after_first_);
    const Picture before = shot("journey_inserted.png");
    const Picture message = shot("journey_no_printer.png");
    EXPECT_GT(message.count(0x000000, 10, 20, 300, 60), 4000); // the message box
    EXPECT_TRUE(message.same_region(before, 0, 100, 639, 340));
    EXPECT_TRUE(fs::exists(fs::path(dir_) / "JOURNEY.CHT"));
}

TEST_F(Journey, TheChartFileHoldsTheChartAndItsSettings) {
    const Chart_file chart = read_chart_file(fs::path(dir_) / "JOURNEY.CHT");
    EXPECT_EQ(chart.signature, "CHTV32");
    ASSERT_TRUE(chart.image.ok);
    ASSERT_EQ(chart.image.width, WIDTH);
    ASSERT_EQ(chart.image.height, HEIGHT);
    int wrong = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (chart.image.at(x, y) != expected_[y][x]) {
                if (wrong == 0) ADD_FAILURE() << "first wrong stitch at " << x << "," << y;
                ++wrong;
            }
    EXPECT_EQ(wrong, 0);

    // Symbol colours of entries 1 to 253: their own, but symbol 20's new one.
    ASSERT_EQ(chart.settings.size(), 259u);
    for (int i = 1; i <= 253; ++i)
        EXPECT_EQ(chart.settings[i - 1], i == REPLACEMENT ? RECOLOURED : default_colour(i))
            << "symbol " << i;
    // Gauge 12.00 x 10.00, grid lines every 5 stitches and 4 rows.
    EXPECT_EQ(std::vector<int>(chart.settings.begin() + 253, chart.settings.end()),
              (std::vector<int>{12, 10, 5, 4, 0, 0}));

    // The colour table: palette entries 1 to 14 took rose.gif's colours, each component
    // in four levels, except white and the colours that are a multiple of 8.
    ASSERT_EQ(chart.image.colours.size(), 16u);
    for (int e = 1; e <= 14 && e < static_cast<int>(rose_.colours.size()); ++e) {
        int v = 0;
        std::array<uint8_t, 3> levels{};
        for (int k = 0; k < 3; ++k) {
            const int band = rose_.colours[e][k] / 64; // 0..3
            levels[k] = static_cast<uint8_t>(band * 85);
            v |= ((band & 1) ? 0x20 >> k : 0) | ((band & 2) ? 0x04 >> k : 0);
        }
        if (v == 63 || v % 8 == 0) continue; // the screen keeps its own colour
        EXPECT_EQ(chart.image.colours[e], levels) << "palette entry " << e;
    }
}

TEST_F(Journey, TheReopenedChartLooksAsItDidBeforeQuitting) {
    const Picture before = shot("journey_saved.png");
    const Picture after = shot("journey_reopened.png");
    ASSERT_EQ(before.height, 350);
    ASSERT_EQ(after.height, 350);
    // Headers and the grid area: the same stitches, symbols, colours, lattice, dashed
    // lines every 5 stitches and 4 rows, thick borders and cursor.
    EXPECT_TRUE(after.same_region(before, 0, 0, 639, 16)) << "headers";
    EXPECT_TRUE(after.same_region(before, 0, 17, 639, 340)) << "grid area";
    // Symbol 20 is drawn in its colour from the chart file, palette entry 8.
    const Chart_file chart = read_chart_file(fs::path(dir_) / "JOURNEY.CHT");
    ASSERT_EQ(chart.image.colours.size(), 16u);
    EXPECT_GT(after.count(rgb(chart.image.colours[RECOLOURED]), 0, 17, 639, 340), 500);
    // Screen row 341 belongs to the grid area and the status line alike, whichever drew
    // last. The status line: the current symbol (20, in its colour from the chart file)
    // and the directory are the same; between them the file name is rose.gif before (a
    // save does not redraw the status line) and JOURNEY.CHT after.
    EXPECT_TRUE(after.same_region(before, 0, 342, 129, 349)) << "symbol on the status line";
    EXPECT_TRUE(after.same_region(before, 227, 342, 639, 349)) << "directory";
    EXPECT_FALSE(after.same_region(before, 130, 342, 226, 349)) << "file name";
}

TEST_F(Journey, TheInfoMenuShowsTheSameSizeGaugeAndGridLines) {
    // The Info menu's rows carry their values: 60 stitches, 47 rows, 12 and 10 to the
    // inch, 5 by 4.7 inches, grid lines every 5 and 4. The same box over the same chart
    // after reopening shows that all of them came back from the chart file.
    const Picture plain = shot("journey_saved.png");
    const Picture before = shot("journey_info_saved.png");
    const Picture after = shot("journey_info_reopened.png");
    ASSERT_EQ(before.height, 350);
    ASSERT_EQ(after.height, 350);
    EXPECT_FALSE(before.same_region(plain, 0, 17, 639, 120)) << "no menu on the screen";
    EXPECT_TRUE(after.same_region(before, 0, 0, 639, 340));
}

TEST_F(Journey, ThePrintImageShowsTheWholeChartDotForDot) {
    const fs::path path = fs::path(dir_) / "CHTPRT" / "PAGE.GIF";
    ASSERT_TRUE(fs::exists(path));
    const Gif image = decode_gif(test_support::read_file(path.string()));
    ASSERT_TRUE(image.ok);
    // 1 + 9 V C pixels across; a ruled row and H times 9 glyph rows per chart row, a ruled
    // row below, then the legend lines of 9 glyph rows and a blank row each.
    // The print area is the extent of the reopened chart, so these sizes are its size.
    ASSERT_EQ(image.width, 1 + 9 * V * WIDTH);
    const int chart_rows = HEIGHT * (1 + 9 * H) + 1;
    ASSERT_GE(image.height, chart_rows + 10);

    long wrong = 0;
    auto expect = [&](int x, int y, bool dot) {
        if ((image.at(x, y) == 15) != dot || (image.at(x, y) != 15 && image.at(x, y) != 0)) {
            if (wrong == 0) ADD_FAILURE() << "first wrong pixel at " << x << "," << y;
            ++wrong;
        }
    };
    for (int j = 0; j <= HEIGHT; ++j)
        for (int x = 0; x < image.width; ++x)
            expect(x, j * (1 + 9 * H), true);
    for (int j = 0; j < HEIGHT; ++j)
        for (int t = 0; t < H; ++t)
            for (int k = 0; k < 9; ++k) {
                const int y = j * (1 + 9 * H) + 1 + 9 * t + k;
                expect(0, y, true);
                for (int i = 0; i < WIDTH; ++i)
                    for (int v = 0; v < V; ++v) {
                        const int x0 = 1 + 9 * (V * i + v);
                        for (int c = 0; c < 8; ++c)
                            expect(x0 + c, y,
                                   k > 0 && glyphs::dot(glyphs_, expected_[j][i], k - 1, c));
                        expect(x0 + 8, y, v == V - 1);
                    }
            }
    EXPECT_EQ(wrong, 0);

    // The legend: the glyphs of the used symbols in ascending order, one in every fifth
    // stitch column, line after line; no other dot.
    std::vector<glyphs::Rows> shown;
    long legend_dots = 0, glyph_dots = 0;
    for (int y = chart_rows; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            legend_dots += image.at(x, y) == 15;
    for (int top = chart_rows; top + 9 <= image.height; top += 10)
        for (int x = 1; x + 8 <= image.width; x += 5 * 9 * V) {
            glyphs::Rows rows{};
            for (int k = 1; k < 9; ++k)
                for (int c = 0; c < 8; ++c)
                    if (image.at(x + c, top + k) == 15) {
                        rows[k - 1] |= static_cast<uint8_t>(128 >> c);
                        ++glyph_dots;
                    }
            if (rows != glyphs::Rows{}) shown.push_back(rows);
        }
    std::vector<glyphs::Rows> wanted;
    for (int s : used_indices(expected_))
        wanted.push_back(glyphs_.at(s));
    EXPECT_TRUE(shown == wanted) << shown.size() << " legend glyphs, " << wanted.size()
                                 << " symbols used";
    EXPECT_EQ(legend_dots, glyph_dots);
}

TEST_F(Journey, ThePrinterStreamPrintsTheWholeChartInThreeStrips) {
    ASSERT_TRUE(fs::exists(printer_));
    const std::string text = test_support::read_file(printer_);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    // gifchtpt.cfg: 9 pins, 72 pins to the inch (one dot row is 3/216 inch), density
    // choice 1 with the graphics command L at 120 dots to the inch, 8 inches wide: 106
    // squares of 9 dots, 21 stitches of 5 glyphs a strip, so 21 + 21 + 18 columns.
    const escp::Page page = escp::read(bytes, 3);
    for (const auto& e : page.errors)
        ADD_FAILURE() << e;
    EXPECT_EQ(page.resets, 3); // at the start (twice) and at the end
    for (int s : page.spacings)
        EXPECT_TRUE(s == 3 || s == 24 || s == 72) << "line spacing " << s;

    const std::vector<int> used = used_indices(expected_);
    const int strip_first[] = {0, 21, 42, 60};
    size_t r = 0; // the next graphics run
    int wrong = 0;
    auto check_run = [&](const std::vector<uint8_t>& want, const char* what, int strip) {
        if (r >= page.runs.size()) {
            if (wrong++ == 0) ADD_FAILURE() << "the stream ends before the " << what;
            return;
        }
        const escp::Graphics_run& run = page.runs[r++];
        if (run.command != 'L' || run.columns != want) {
            if (wrong++ == 0)
                ADD_FAILURE() << what << " of strip " << strip << " (run " << r - 1 << ") is "
                              << run.columns.size() << " columns, command " << int(run.command);
        }
    };
    for (int strip = 0; strip < 3; ++strip) {
        const int i0 = strip_first[strip], i1 = strip_first[strip + 1];
        const int n = (i1 - i0) * V * 9 + 1;
        check_run(std::vector<uint8_t>(n, 128), "top border", strip);
        for (int j = 0; j < HEIGHT; ++j)
            for (int b = 0; b < H; ++b) {
                std::vector<uint8_t> line{255};
                for (int i = i0; i < i1; ++i)
                    for (int v = 0; v < V; ++v) {
                        for (int c = 0; c < 8; ++c)
                            line.push_back(glyphs::printed_column(glyphs_, expected_[j][i], c));
                        line.push_back(v == V - 1 ? 255 : 0);
                    }
                const size_t glyph_run = r;
                check_run(line, "glyph line", strip);
                std::vector<uint8_t> ruling{128};
                for (int m = 1; m < n; ++m)
                    ruling.push_back(m % (9 * V) == 0 || b == H - 1 ? 128 : 0);
                check_run(ruling, "ruling", strip);
                // The ruling lies one graphics line below its glyph line, and the next
                // glyph line one dot row below the ruling; after the last ruling of the
                // strip a gap of 24 dot rows comes before the legend.
                if (r < page.runs.size()) {
                    const bool last = j == HEIGHT - 1 && b == H - 1;
                    EXPECT_EQ(page.runs[glyph_run + 1].y_216 - page.runs[glyph_run].y_216, 24);
                    EXPECT_EQ(page.runs[r].y_216 - page.runs[glyph_run + 1].y_216, last ? 72 : 3);
                }
            }
        // The legend: L = n / 63 entries of 63 columns a line, the glyphs of the used
        // symbols in ascending order, blank entries after the last.
        const int per_line = n / 63;
        for (size_t a = 0; a < used.size();) {
            std::vector<uint8_t> line;
            for (int e = 0; e < per_line; ++e, ++a) {
                for (int c = 0; c < 8; ++c)
                    line.push_back(a < used.size() ? glyphs::printed_column(glyphs_, used[a], c)
                                                   : 0);
                line.insert(line.end(), 55, 0);
            }
            check_run(line, "legend line", strip);
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(r, page.runs.size()) << "graphics after the last strip";
}

} // namespace
