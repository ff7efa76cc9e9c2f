// F3 on a full disk over a chart file with a second hard link: the save is refused with
// message 24 and both names keep the old chart whole. The ready directory is copied onto
// a small tmpfs (root only: skipped elsewhere) whose size leaves room for the new chart's
// temporary file but not for writing it over the old one as well. And the copy of a
// file's old content that a killed save left: named by the open command when it meets it.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "gif_fixtures.h"
#include "support/test_support.h"

using namespace gif_fixtures;
namespace fs = std::filesystem;

namespace {

// F1 opens NOISE.GIF, the first picture; F3 saves over OLD.CHT, the first chart file
// (the row after ENTER NEW NAME); message 24 waits for Enter; F10 ends.
const std::string SCRIPT = "key F1\nkey Down\nkey Enter\n"
                           "key F3\nkey Down\nkey Down\nkey Enter\n"
                           "shot told.png\nkey Enter\nkey F10\n";

void write_bytes(const std::string& path, const Bytes& bytes) {
    test_support::write_file(path, std::string(bytes.begin(), bytes.end()));
}

long used_bytes(const std::string& dir) {
    struct statvfs st;
    if (::statvfs(dir.c_str(), &st) != 0) return -1;
    return static_cast<long>((st.f_blocks - st.f_bfree) * st.f_frsize);
}

TEST(Full_disk, F3OverAFileWithTwoLinksKeepsTheOldChartUnderBothNames) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can mount a small tmpfs";
    const std::string ready = test_support::make_ready_dir("full_disk");
    const Bytes noise =
        giflib_encode({320, 200, 16, false, false, false, noisy_pixels(320, 200, 16, 7), {}});
    const Bytes old = read_bytes(ready + "/granite.cht");
    ASSERT_FALSE(old.empty());
    write_bytes(ready + "/NOISE.GIF", noise);
    write_bytes(ready + "/OLD.CHT", old);
    const std::string state = ready + "/state";

    // The chart F3 writes, on a disk with room: how much room it takes.
    const std::string reference = ready + "/ref";
    fs::create_directory(reference);
    for (const auto& e : fs::directory_iterator(ready))
        if (e.is_regular_file()) fs::copy(e.path(), reference + "/" + e.path().filename().string());
    // (Its own state directory: the Enter meant for message 24 places a stitch there, and
    // the recovery file it leaves would be told of at the next start.)
    ASSERT_EQ(
        test_support::run_program(reference, SCRIPT, {{"XDG_STATE_HOME", reference + "/state"}})
            .status,
        0);
    const long chart_size = static_cast<long>(fs::file_size(reference + "/OLD.CHT"));
    ASSERT_GT(chart_size, 4 * 4096) << "the new chart should be far larger than the old";

    const std::string disk = ready + "/disk";
    fs::create_directory(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    for (const auto& e : fs::directory_iterator(ready))
        if (e.is_regular_file()) fs::copy(e.path(), disk + "/" + e.path().filename().string());
    ASSERT_EQ(::link((disk + "/OLD.CHT").c_str(), (disk + "/TWIN.CHT").c_str()), 0);
    // The run's own files take their room before it is measured: the script, the console
    // output and the screenshot are written over these, in no more space.
    test_support::write_file(disk + "/test.script", SCRIPT);
    test_support::write_file(disk + "/output.txt", std::string(8192, ' '));
    test_support::write_file(disk + "/told.png", std::string(16384, ' '));
    // Room for the temporary file and a page more.
    const long room = used_bytes(disk) + (chart_size / 4096 + 2) * 4096;
    ASSERT_EQ(::mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT,
                      ("size=" + std::to_string(room)).c_str()),
              0);
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(disk))
        before.insert(e.path().filename().string());

    const auto r = test_support::run_program(disk, SCRIPT, {{"XDG_STATE_HOME", state}});
    const Bytes now = read_bytes(disk + "/OLD.CHT"), twin = read_bytes(disk + "/TWIN.CHT");
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(disk))
        after.insert(e.path().filename().string());
    ::umount2(disk.c_str(), MNT_DETACH);

    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(now == old) << "the chart file was changed by a save that failed";
    EXPECT_TRUE(twin == old) << "its second name was changed by a save that failed";
    EXPECT_EQ(after, before);
    if (!HasFailure()) fs::remove_all(ready);
}

} // namespace

namespace {

// A save into A.CHT that was killed left its old content in A.CHT.gifcht-kept: F2 (open)
// and F3 (save) name that copy in message 67 before they go on.
TEST(Kept_copy, TheOpenAndSaveCommandsNameTheCopyTheyMeet) {
    const std::string dir = test_support::make_ready_dir("kept_copy");
    const Bytes chart = read_bytes(dir + "/granite.cht");
    write_bytes(dir + "/A.CHT", chart);
    write_bytes(dir + "/A.CHT.gifcht-kept", chart);
    // F2 opens A.CHT, the first chart file; message 67 waits; Enter; then the chart opens.
    const auto r = test_support::run_program(
        dir, "key F2\nkey Down\nkey Enter\nshot told.png\nkey Enter\nshot opened.png\nkey F10\n",
        {{"XDG_STATE_HOME", dir + "/state"}});
    EXPECT_EQ(r.status, 0) << r.output;
    test_support::Picture told, opened;
    ASSERT_TRUE(test_support::read_png(dir + "/told.png", &told));
    ASSERT_TRUE(test_support::read_png(dir + "/opened.png", &opened));
    // The message box stands at the top left, black with white text, where the grid and
    // the opened chart show white cells.
    const int area = (230 - 14 + 1) * (72 - 32 + 1);
    EXPECT_GT(told.count(0x000000, 14, 32, 230, 72), area * 6 / 10) << "no message on the screen";
    EXPECT_LT(opened.count(0x000000, 14, 32, 230, 72), area * 6 / 10) << "the message stayed";
    // The copy is the user's to look at: nothing removes it.
    EXPECT_TRUE(fs::exists(dir + "/A.CHT.gifcht-kept"));
}

} // namespace
