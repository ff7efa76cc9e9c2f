// The whole program, headless, edits a loaded picture through its menus and saves it
// (tests/scripts/edit_*.script); the saved file is read back with giflib and compared
// with the original picture edited the same way.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/gif_read.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using Picture = test_support::Gif;
Picture read_gif(const fs::path& path) {
    return test_support::read_gif(path.string());
}

class Edit_script : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("edit_script_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(run_dir / "checks.gif", dir / "checks.gif");
        fs::copy_file(run_dir / "rose.gif", dir / "rose.gif");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // Runs the program in the scratch directory; the data files come from the ready
    // directory. A crash, a hang or a sanitizer report is the only way for it to fail.
    int run_script(const std::string& script) {
        const std::string command =
            "cd '" + dir.string() + "' && XDG_STATE_HOME='" + dir.string() +
            "/state' GIFCHT_VIDEO=headless GIFCHT_MOUSE=1 GIFCHT_HOME='" +
            run_dir.string() + "' GIFCHT_SCRIPT_IDLE=2000 GIFCHT_SCRIPT='" +
            (scripts / script).string() + "' timeout 120 '" +
            (fs::path(GIFCHT_BINARY_DIR) / "gifcht").string() + "' > run.log 2>&1";
        return std::system(command.c_str());
    }
    const fs::path run_dir = fs::path(GIFCHT_BINARY_DIR) / "run";
    const fs::path scripts = fs::path(GIFCHT_SOURCE_DIR) / "tests" / "scripts";
    fs::path dir;
};

TEST_F(Edit_script, ReplaceDeleteAboveRemoveColumnAndSave) {
    const Picture original = read_gif(dir / "checks.gif");
    ASSERT_EQ(original.width, 40);
    ASSERT_EQ(original.height, 30);
    long ones = 0;
    for (unsigned char p : original.pixels)
        ones += p == 1;
    ASSERT_GT(ones, 0) << "the picture needs stitches of symbol 1";

    ASSERT_EQ(run_script("edit_replace_delete_remove_save.script"), 0)
        << "see " << (dir / "run.log");
    ASSERT_TRUE(fs::exists(dir / "OUT.GIF")) << "nothing saved in " << dir;
    const Picture saved = read_gif(dir / "OUT.GIF");

    // Symbol 1 became 9; the rows above picture row 12 went; column 25 went, the columns
    // right of it moved one to the left.
    EXPECT_EQ(saved.signature, "GIF87a");
    ASSERT_EQ(saved.width, 39);
    ASSERT_EQ(saved.height, 18);
    for (int y = 0; y < saved.height; ++y)
        for (int x = 0; x < saved.width; ++x) {
            const unsigned char old = original.at(x < 25 ? x : x + 1, y + 12);
            ASSERT_EQ(saved.at(x, y), old == 1 ? 9 : old) << x << "," << y;
        }
}

// Place, erase, a stroke, fill, insert a column and a scale by 2, each undone by Ctrl-Z:
// the chart saved at the end is the one saved at the start byte for byte, the screen is
// what it was, and redoing all six gives the chart saved after the changes.
TEST_F(Edit_script, EveryChangeUndoesAndRedoesExactly) {
    ASSERT_EQ(run_script("edit_undo_each.script"), 0) << "see " << (dir / "run.log");
    const auto bytes = [&](const char* name) {
        EXPECT_TRUE(fs::exists(dir / name)) << name;
        return test_support::read_file((dir / name).string());
    };
    const std::string start = bytes("START.CHT");
    ASSERT_FALSE(start.empty());
    EXPECT_EQ(bytes("END.CHT"), start);
    EXPECT_NE(bytes("CHANGED.CHT"), start);
    EXPECT_EQ(bytes("REDONE.CHT"), bytes("CHANGED.CHT"));
    // The chart file's screen width, low byte first: rose.gif's 70 stitches.
    ASSERT_GT(start.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(start[6]) | static_cast<unsigned char>(start[7]) << 8, 70)
        << "rose.gif is the picture the script opens";

    test_support::Picture before, after, edited, redone;
    ASSERT_TRUE(test_support::read_png((dir / "undo_before.png").string(), &before));
    ASSERT_TRUE(test_support::read_png((dir / "undo_after.png").string(), &after));
    ASSERT_TRUE(test_support::read_png((dir / "undo_changed.png").string(), &edited));
    ASSERT_TRUE(test_support::read_png((dir / "undo_redone.png").string(), &redone));
    EXPECT_TRUE(after.rgb == before.rgb) << "the screen after the undos is not the first";
    EXPECT_FALSE(edited.rgb == before.rgb);
    EXPECT_TRUE(redone.rgb == edited.rgb) << "the screen after the redos is not the changed one";
}

// Opening a file, a gauge, grid lines, a symbol's colour, a palette entry and F11, each
// undone by Ctrl-Z: six undos, no more and no fewer, give the saved chart and the screen
// back (one change too few or too many would leave another chart).
TEST_F(Edit_script, SettingsAndOpeningUndoExactly) {
    ASSERT_EQ(run_script("edit_undo_settings.script"), 0) << "see " << (dir / "run.log");
    const std::string start = test_support::read_file((dir / "START.CHT").string());
    ASSERT_GT(start.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(start[6]) | static_cast<unsigned char>(start[7]) << 8, 70);
    EXPECT_EQ(test_support::read_file((dir / "END.CHT").string()), start);
    test_support::Picture before, after, changed;
    ASSERT_TRUE(test_support::read_png((dir / "settings_before.png").string(), &before));
    ASSERT_TRUE(test_support::read_png((dir / "settings_after.png").string(), &after));
    ASSERT_TRUE(test_support::read_png((dir / "settings_changed.png").string(), &changed));
    EXPECT_TRUE(after.rgb == before.rgb) << "the screen after the undos is not the first";
    EXPECT_FALSE(changed.rgb == before.rgb);
}

} // namespace
