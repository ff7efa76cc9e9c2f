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

namespace fs = std::filesystem;

namespace {

using Picture = test_support::Gif;
Picture read_gif(const fs::path& path) { return test_support::read_gif(path.string()); }

class Edit_script : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("edit_script_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(run_dir / "checks.gif", dir / "checks.gif");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // Runs the program in the scratch directory; the data files come from the ready
    // directory. A crash, a hang or a sanitizer report is the only way for it to fail.
    int run_script(const std::string& script) {
        const std::string command =
            "cd '" + dir.string() + "' && GIFCHT_VIDEO=headless GIFCHT_MOUSE=1 GIFCHT_HOME='" +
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

} // namespace
