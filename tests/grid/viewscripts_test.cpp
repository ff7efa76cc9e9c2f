// The whole program, headless, in the picture view (tests/scripts/view_*.script): on
// pictures written here with giflib, the screenshots show the canvas over both pages and
// its scrolling, the box and its move, a scale preview, and an Esc that stops a drawing.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using test_support::Picture;

// A GIF87a picture of width x height pixels whose colour index is 1..4 by bands of 60
// rows (never 0, so every stitch shows).
void write_banded_gif(const fs::path& path, int width, int height) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    ASSERT_NE(gif, nullptr) << GifErrorString(error);
    EGifSetGifVersion(gif, false);
    const GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 170, 0}, {0, 0, 255}};
    GifColorType table[8] = {};
    for (int k = 0; k < 4; ++k)
        table[k + 1] = colors[k];
    table[5] = {255, 255, 0};
    ColorMapObject* map = GifMakeMapObject(8, table);
    ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 3, 0, map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            line[x] = static_cast<GifPixelType>((y / 60 + x / 160) % 4 + 2);
        ASSERT_EQ(EGifPutLine(gif, line.data(), width), GIF_OK);
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
}

class View_scripts : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = test_support::make_ready_dir("view_scripts");
        // Only the two pictures of these scripts are in the file list: big.gif, small.gif.
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".gif") fs::remove(entry.path());
        write_banded_gif(fs::path(dir) / "big.gif", 640, 480);
        write_banded_gif(fs::path(dir) / "small.gif", 40, 30);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    void run(const std::string& script_name) {
        const std::string script = test_support::read_file(std::string(GIFCHT_SOURCE_DIR) +
                                                           "/tests/scripts/" + script_name);
        ASSERT_FALSE(script.empty()) << script_name;
        const test_support::Run_result r = test_support::run_program(dir, script);
        ASSERT_EQ(r.status, 0) << r.output;
    }
    Picture shot(const std::string& name) {
        Picture p;
        EXPECT_TRUE(test_support::read_png(dir + "/" + name, &p)) << name;
        return p;
    }
    // Colours in row y, columns x0..x1.
    static std::set<uint32_t> colours_in_row(const Picture& p, int y, int x0 = 0, int x1 = 639) {
        std::set<uint32_t> out;
        for (int x = x0; x <= x1; ++x)
            out.insert(p.at(x, y));
        return out;
    }
    // The rectangle of the pixels that differ between a and b (below the option line).
    struct Rect {
        int left = 9999, top = 9999, right = -1, bottom = -1;
        int count = 0;
    };
    static Rect difference(const Picture& a, const Picture& b, int first_row) {
        Rect r;
        for (int y = first_row; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.at(x, y) != b.at(x, y)) {
                    r.left = std::min(r.left, x);
                    r.right = std::max(r.right, x);
                    r.top = std::min(r.top, y);
                    r.bottom = std::max(r.bottom, y);
                    ++r.count;
                }
        return r;
    }
    // The rectangle of the pixels unlike the canvas background (its bottom right pixel).
    static Rect picture_area(const Picture& p, int first_row) {
        Picture blank = p;
        const uint32_t background = p.at(639, p.height - 1);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                size_t k = (static_cast<size_t>(y) * p.width + x) * 3;
                blank.rgb[k] = static_cast<uint8_t>(background >> 16);
                blank.rgb[k + 1] = static_cast<uint8_t>(background >> 8);
                blank.rgb[k + 2] = static_cast<uint8_t>(background);
            }
        return difference(p, blank, first_row);
    }

    std::string dir;
};

// The option line takes the first rows; the picture starts below it.
constexpr int BELOW_OPTION_LINE = 20;

TEST_F(View_scripts, FullPictureOverBothPagesScrolledByPageDown) {
    run("view_picture.script");
    const Picture top = shot("view_top.png"), scrolled = shot("view_scrolled.png");
    const Picture back = shot("view_back.png"), entry = shot("view_entry.png");
    ASSERT_EQ(top.height, 350);
    // At the top the picture fills the screen below the option line: a picture row is
    // its bands' colours, one per 160 columns.
    EXPECT_EQ(colours_in_row(top, 100).size(), 4u);
    EXPECT_EQ(colours_in_row(top, 349).size(), 4u);
    EXPECT_EQ(colours_in_row(top, 100, 0, 159).size(), 1u);
    // Twenty Page Downs show the canvas from row 200 on: the first 150 rows are the
    // bottom 150 of the first page.
    int same = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 640; x += 7)
            same += scrolled.at(x, y) == top.at(x, y + 200);
    EXPECT_EQ(same, 150 * 92);
    // The picture's last row lies on the second page, 480 rows below the option line;
    // under it the canvas is empty.
    const Rect area = picture_area(scrolled, 0);
    EXPECT_GE(area.bottom, 480 - 200);
    EXPECT_LE(area.bottom, 480 + BELOW_OPTION_LINE - 200);
    EXPECT_EQ(colours_in_row(scrolled, area.bottom + 1).size(), 1u);
    EXPECT_EQ(colours_in_row(scrolled, 349).size(), 1u);
    // Enter goes back to the top, with the box drawn again; scrolling had taken it off.
    EXPECT_TRUE(back.same_region(entry, 0, BELOW_OPTION_LINE, 639, 349));
    EXPECT_GT(difference(entry, top, BELOW_OPTION_LINE).count, 40);
}

TEST_F(View_scripts, BoxMovesFiveStitchesRight) {
    run("view_box.script");
    const Picture entry = shot("box_entry.png"), moved = shot("box_moved.png");
    const Picture none = shot("box_none.png");
    const Rect a = difference(entry, none, BELOW_OPTION_LINE);
    const Rect b = difference(moved, none, BELOW_OPTION_LINE);
    ASSERT_GT(a.count, 0);
    // A closed outline: every pixel on the rectangle's edges.
    EXPECT_EQ(a.count, 2 * (a.right - a.left + 1) + 2 * (a.bottom - a.top - 1));
    EXPECT_EQ(b.left, a.left + 5);
    EXPECT_EQ(b.right, a.right + 5);
    EXPECT_EQ(b.top, a.top);
    EXPECT_EQ(b.bottom, a.bottom);
    EXPECT_EQ(b.count, a.count);
    // The box marks the middle of the picture, where the grid view starts.
    EXPECT_LT(a.left, 320);
    EXPECT_GT(a.right, 320);
    EXPECT_LT(a.top, 240 + BELOW_OPTION_LINE);
    EXPECT_GT(a.bottom, 240);
}

TEST_F(View_scripts, ScalePreviewDoublesRowsAndColumns) {
    run("view_scale.script");
    // The option line's labels start at column 10: column 0 shows where the picture starts.
    const Picture entry = shot("scale_entry.png"), preview = shot("scale_preview.png");
    int first_row = 0;
    while (first_row < 349 && entry.at(0, first_row) == entry.at(639, 349))
        ++first_row;
    ASSERT_LT(first_row, BELOW_OPTION_LINE);
    const Rect before = picture_area(entry, first_row);
    const Rect after = picture_area(preview, first_row);
    EXPECT_EQ(before.right - before.left + 1, 40);
    EXPECT_EQ(before.bottom - before.top + 1, 30);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left + 1, 80);
    EXPECT_EQ(after.bottom - after.top + 1, 60);
}

TEST_F(View_scripts, EscWhileDrawingGoesBackToTheGridView) {
    run("view_interrupt.script");
    const Picture mid = shot("interrupt_mid.png"), after = shot("interrupt_after.png");
    // Nothing of the picture was drawn yet under the option line.
    EXPECT_EQ(picture_area(mid, BELOW_OPTION_LINE).count, 0);
    EXPECT_GT(picture_area(mid, 0).count, 0); // the option line
    // Back in the grid view: grid lines and symbols cross a row that a finished picture
    // view would show in its band colours only.
    EXPECT_GT(colours_in_row(after, 100, 0, 159).size(), 1u);
}

} // namespace
