// The open and save commands with the file list, the messages and the screen frame
// answered by stand-ins (platform/stand_in.h): the messages in their order,
// what a refused file leaves as it was, and the peer GIF test suite read through the
// whole open path.
#include "files/loadsymb.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "files/encoder.h"
#include "gif_fixtures.h"
#include "grid/setuppag.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/stand_in.h"
#include "shell/flags.h"
#include "shell/view_cursor.h"
#include "support/suite_conf.h"
#include "support/test_support.h"

using namespace gif_fixtures;
namespace fs = std::filesystem;

// ---- the stand-ins ----

namespace spy {
std::vector<int> messages;
std::vector<int> page_setups;
struct Chooser_call {
    int TYPE, FUNCTION;
};
std::vector<Chooser_call> chooser_calls;
std::deque<std::string> chosen; // names the file list gives; empty: the user cancels
void reset() {
    messages.clear();
    page_setups.clear();
    chooser_calls.clear();
    chosen.clear();
}
} // namespace spy

[[maybe_unused]] const bool spies_stand_in = [] {
    set_stand_in<&Error_message>([](int number, int) { spy::messages.push_back(number); });
    set_stand_in<&Set_up_pages>([](int which) { spy::page_setups.push_back(which); });
    set_stand_in<&Show_file_name>([](int TYPE, int FUNCTION, char* name, std::size_t size) {
        spy::chooser_calls.push_back({TYPE, FUNCTION});
        if (spy::chosen.empty()) return -1;
        std::snprintf(name, size, "%s", spy::chosen.front().c_str());
        spy::chosen.pop_front();
        return 0;
    });
    return true;
}();

namespace {

class Open_and_save : public ::testing::Test {
  protected:
    std::string dir;
    fs::path old_dir;
    Bytes old_chart;
    void SetUp() override {
        start();
        spy::reset();
        dir = test_support::make_temp_dir("files_commands");
        old_dir = fs::current_path();
        fs::current_path(dir);
        // The chart in the grid before each command: 5 x 4.
        old_chart = noisy_pixels(5, 4, 16, 1);
        put_picture(5, 4, old_chart);
        std::snprintf(file_name, sizeof file_name, "OLD.GIF");
    }
    void TearDown() override {
        fs::current_path(old_dir);
        fs::remove_all(dir);
    }
    static void write(const std::string& name, const Bytes& b) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    }
    void expect_old_chart_kept() {
        EXPECT_EQ(Image_width, 5);
        EXPECT_EQ(Image_height, 4);
        EXPECT_EQ(grid_picture(), old_chart);
        EXPECT_STREQ(file_name, "OLD.GIF");
        EXPECT_TRUE(spy::page_setups.empty());
    }
};

Bytes picture_file(int w, int h, const Bytes& pixels) {
    return giflib_encode({w, h, 16, false, false, false, pixels, {}});
}

// A file whose descriptor says w x h, with one pixel of data.
Bytes sized_file(int w, int h, int code_size = 2) {
    Bytes b = {'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0};
    Bytes rest = {static_cast<uint8_t>(w),
                  static_cast<uint8_t>(w >> 8),
                  static_cast<uint8_t>(h),
                  static_cast<uint8_t>(h >> 8),
                  0,
                  static_cast<uint8_t>(code_size),
                  2,
                  0x4C,
                  0x01,
                  0,
                  ';'};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

TEST_F(Open_and_save, RefusedFilesGiveTheirMessageAndKeepTheChart) {
    struct Case {
        const char* what;
        Bytes file; // empty: no file of that name
        int message;
    };
    const Bytes two_by_two = sized_file(2, 2);
    const std::vector<Case> cases = {
        {"no such file", {}, 24},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o'}, 25},
        {"taller than 480, also too wide", sized_file(700, 481), 26},
        {"wider than 640", sized_file(641, 480), 27},
        {"code size 10", sized_file(2, 2, 10), 28},
        {"code size 1", sized_file(2, 2, 1), 28},
        {"no code size", Bytes(two_by_two.begin(), two_by_two.begin() + 23), 28},
        {"no pixels across", sized_file(0, 3), 28},
        {"no rows", sized_file(3, 0), 28},
        {"only the end code", Bytes{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0, 0, 0, ',',
                                    0,   0,   0,   0,   2,   0,   2, 0, 0, 2, 1, 5, 0, ';'},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        spy::reset();
        fs::remove("PIC.GIF");
        if (!c.file.empty()) write("PIC.GIF", c.file);
        REDRAW = 0;
        EXPECT_EQ(load_chart_file("PIC.GIF", 10), c.message);
        if (c.message != 0) {
            EXPECT_EQ(spy::messages, std::vector<int>({c.message}));
            EXPECT_EQ(REDRAW, 1);
            expect_old_chart_kept();
        } else {
            // Decoded without a row: the grid still holds the old chart, and so do the
            // sizes that describe it.
            EXPECT_TRUE(spy::messages.empty());
            EXPECT_EQ(Image_width, 5);
            EXPECT_EQ(grid_picture(), old_chart);
        }
    }
}

TEST_F(Open_and_save, AChartOpenedAsAPictureTakesTheFirstSymbolColourForTheCodeSize) {
    for (int k = 1; k <= 253; ++k)
        symbol_table[k].symbol_color = 1;
    Bytes chart = save_to_memory(11);
    write("A.CHT", chart);
    EXPECT_EQ(load_chart_file("A.CHT", 10), 28);
    EXPECT_EQ(spy::messages, std::vector<int>({28}));
}

TEST_F(Open_and_save, OpenChoosesLoadsAndShowsTheNewName) {
    Bytes pixels = noisy_pixels(31, 17, 16, 2);
    write("NEW.GIF", picture_file(31, 17, pixels));
    center_x = center_y = cursor_x = cursor_y = mx = my = 9.0f;

    // Cancelled: only the view and cursor were reset.
    Load_symbols(10);
    ASSERT_EQ(spy::chooser_calls.size(), 1u);
    EXPECT_EQ(spy::chooser_calls[0].TYPE, 10);
    EXPECT_EQ(spy::chooser_calls[0].FUNCTION, 2);
    EXPECT_EQ(center_x, 0.0f);
    EXPECT_EQ(mx, 0.0f);
    EXPECT_TRUE(spy::messages.empty());
    expect_old_chart_kept();

    spy::chosen.push_back("NEW.GIF");
    REDRAW = DOSYMBOLS = 0;
    Load_symbols(10);
    EXPECT_TRUE(spy::messages.empty());
    EXPECT_EQ(Image_width, 31);
    EXPECT_EQ(Image_height, 17);
    EXPECT_EQ(grid_picture(), pixels);
    EXPECT_STREQ(file_name, "NEW.GIF");
    EXPECT_EQ(spy::page_setups, std::vector<int>({1}));
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(DOSYMBOLS, 1);
}

TEST_F(Open_and_save, SaveWritesTheChosenFileAndReportsFailures) {
    // Cancelled: nothing written, no message, a non-zero result.
    EXPECT_NE(Save_now(11), 0);
    EXPECT_EQ(spy::chooser_calls.back().FUNCTION, 1);
    EXPECT_EQ(spy::chooser_calls.back().TYPE, 11);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_TRUE(spy::messages.empty());

    spy::chosen.push_back("MINE.CHT");
    REDRAW = DOSYMBOLS = 0;
    EXPECT_EQ(Save_now(11), 0);
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(DOSYMBOLS, 1);
    EXPECT_TRUE(spy::messages.empty());
    EXPECT_EQ(read_bytes("MINE.CHT"), save_to_memory(11));

    // A directory of that name: message 24 and a failure the save-and-end commands see.
    fs::create_directory("BUSY.GIF");
    spy::chosen.push_back("BUSY.GIF");
    EXPECT_NE(Save_now(10), 0);
    EXPECT_EQ(spy::messages, std::vector<int>({24}));
    EXPECT_TRUE(fs::is_directory("BUSY.GIF"));
}

// ---- saving over a file as a careful editor does ----

std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir))
        n.push_back(e.path().filename());
    std::sort(n.begin(), n.end());
    return n;
}

mode_t mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// What a save over an existing file keeps: its mode, the file a link points to, its other
// hard links; the longest names; no limit from leftovers of earlier saves.
TEST_F(Open_and_save, SavingOverAFileKeepsWhatItWas) {
    const std::string long_name(255, 'n');
    struct Case {
        const char* what;
        std::string chosen;
        int TYPE;
        std::function<void()> before;
        std::function<void()> check; // after the save, which went through
        std::vector<std::string> names;
    } cases[] = {
        {"mode 640",
         "KEEP.GIF",
         10,
         [] {
             write("KEEP.GIF", {1, 2, 3}), ::chmod("KEEP.GIF", 0640);
         },
         [] { EXPECT_EQ(mode_of("KEEP.GIF"), 0640u); },
         {"KEEP.GIF"}},
        {"a symbolic link",
         "LINK.CHT",
         11,
         [] {
             fs::create_directory("charts");
             write("charts/REAL.CHT", {1, 2, 3});
             fs::create_symlink("charts/REAL.CHT", "LINK.CHT");
         },
         [] {
             EXPECT_TRUE(fs::is_symlink("LINK.CHT"));
             EXPECT_EQ(read_bytes("charts/REAL.CHT"), save_to_memory(11));
             EXPECT_EQ(names_in("charts"), std::vector<std::string>{"REAL.CHT"});
         },
         {"LINK.CHT", "charts"}},
        {"a hard link",
         "A.CHT",
         11,
         [] {
             write("A.CHT", {1, 2, 3}), ::link("A.CHT", "B.CHT");
         },
         [] {
             EXPECT_EQ(read_bytes("B.CHT"), save_to_memory(11));
             EXPECT_EQ(fs::hard_link_count("A.CHT"), 2u);
         },
         {"A.CHT", "B.CHT"}},
        {"a name of 255 characters",
         long_name,
         10,
         [&] {
             write(long_name, {1, 2, 3});
         },
         [] {},
         {long_name}},
        {"a name of 253 characters",
         long_name.substr(2),
         10,
         [&] {
             write(long_name.substr(2), {1, 2, 3});
         },
         [] {},
         {long_name.substr(2)}},
        {"leftovers of 100 killed saves",
         "LEFT.GIF",
         10,
         [] {
             write("LEFT.GIF", {1, 2, 3});
             for (int k = 0; k < 100; ++k)
                 write("LEFT.GIF.~" + std::to_string(k), {9});
         },
         [] {},
         {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir))
            fs::remove_all(e.path());
        spy::reset();
        c.before();
        spy::chosen.push_back(c.chosen);
        EXPECT_EQ(Save_now(c.TYPE), 0);
        EXPECT_TRUE(spy::messages.empty());
        EXPECT_EQ(read_bytes(c.chosen), save_to_memory(c.TYPE));
        c.check();
        if (!c.names.empty()) {
            EXPECT_EQ(names_in(dir), c.names);
        }
    }
}

constexpr uid_t NOBODY = 65534;
constexpr int SKIPPED = 77;

// Runs check in a child process as nobody (as the user himself when the tests do not run
// as root); its result is the child's exit status, SKIPPED when it could not change user.
int as_unprivileged(const std::function<int()>& check) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0))
            ::_exit(SKIPPED);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A file the user may not write is refused with message 24, as an ordinary write would
// refuse it: one of his own without write permission, and, in a directory everybody may
// write, one of another user. Both stay as they were, and nothing is left beside them.
TEST_F(Open_and_save, ASaveOverAFileTheUserMayNotWriteIsRefused) {
    const bool root = ::geteuid() == 0;
    fs::permissions(dir, fs::perms::all);
    write("MINE.GIF", {1, 2, 3});
    ::chmod("MINE.GIF", 0444);
    std::vector<std::string> refused = {"MINE.GIF"};
    if (root) {
        ASSERT_EQ(::chown("MINE.GIF", NOBODY, NOBODY), 0);
        write("ROOTS.CHT", {4, 5, 6});
        refused.push_back("ROOTS.CHT");
    }
    const int status = as_unprivileged([&] {
        for (std::size_t k = 0; k < refused.size(); ++k) {
            spy::reset();
            spy::chosen.push_back(refused[k]);
            if (Save_now(refused[k].ends_with(".CHT") ? 11 : 10) != 24) return 1 + 2 * int(k);
            if (spy::messages != std::vector<int>{24}) return 2 + 2 * int(k);
        }
        return 0;
    });
    if (status == SKIPPED) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(status, 0) << "the first failing check in the child (odd: the save's result)";
    EXPECT_EQ(read_bytes("MINE.GIF"), Bytes({1, 2, 3}));
    EXPECT_EQ(mode_of("MINE.GIF"), 0444u);
    if (root) {
        EXPECT_EQ(read_bytes("ROOTS.CHT"), Bytes({4, 5, 6}));
    }
    std::sort(refused.begin(), refused.end());
    EXPECT_EQ(names_in(dir), refused);
}

// A save killed half way (here by the file size limit's signal) leaves the old file as it
// was and nothing beside it.
TEST_F(Open_and_save, ASaveKilledHalfWayLeavesNothingBehind) {
    put_picture(200, 100, noisy_pixels(200, 100, 16, 3));
    write("CHART.CHT", {1, 2, 3});
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct rlimit none = {0, 0}, small = {2000, 2000};
        ::setrlimit(RLIMIT_CORE, &none);
        std::signal(SIGXFSZ, SIG_DFL);
        ::setrlimit(RLIMIT_FSIZE, &small);
        save_chart_file("CHART.CHT", 11);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(read_bytes("CHART.CHT"), Bytes({1, 2, 3}));
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"CHART.CHT"});
}

// ---- the peer test suite ----

// The images of a GIF file as its structure gives them, without decoding.
struct Image_info {
    int left, top, width, height;
    std::vector<std::array<uint8_t, 3>> table;
};
std::vector<Image_info> images_of(const Bytes& f) {
    std::vector<Image_info> out;
    if (f.size() < 13) return out;
    std::vector<std::array<uint8_t, 3>> global;
    size_t p = 13;
    auto read_table = [&](int flags, std::vector<std::array<uint8_t, 3>>& t) {
        int n = 2 << (flags & 7);
        for (int k = 0; k < n && p + 3 <= f.size(); ++k, p += 3)
            t.push_back({f[p], f[p + 1], f[p + 2]});
    };
    if (f[10] & 0x80) read_table(f[10], global);
    while (p < f.size()) {
        if (f[p] == 0x21) {
            p += 2;
            while (p < f.size() && f[p] != 0)
                p += f[p] + 1u;
            ++p;
        } else if (f[p] == ',' && p + 10 <= f.size()) {
            Image_info im;
            im.left = f[p + 1] | f[p + 2] << 8;
            im.top = f[p + 3] | f[p + 4] << 8;
            im.width = f[p + 5] | f[p + 6] << 8;
            im.height = f[p + 7] | f[p + 8] << 8;
            int flags = f[p + 9];
            p += 10;
            if (flags & 0x80)
                read_table(flags, im.table);
            else
                im.table = global;
            ++p; // code size
            while (p < f.size() && f[p] != 0)
                p += f[p] + 1u;
            ++p;
            out.push_back(im);
        } else {
            break;
        }
    }
    return out;
}

TEST_F(Open_and_save, PeerSuiteCasesDecodeOrAreRefusedByTheProgramsRules) {
    const fs::path suite = fs::path(GIFCHT_TESTDATA_DIR) / "gif-test-suite";
    if (!fs::exists(suite)) GTEST_SKIP() << "no peer test suite";
    // The message each case gets: 0 for a file that loads. Where the program's rules
    // differ from the suite's (an image without pixels, code sizes above 9, no image at
    // all, pictures over 640 x 480) the program's rule is what is expected.
    const std::map<std::string, int> cases = {{"depth1", 0},
                                              {"depth2", 0},
                                              {"depth3", 0},
                                              {"depth4", 0},
                                              {"depth5", 0},
                                              {"depth6", 0},
                                              {"depth7", 0},
                                              {"depth8", 0},
                                              {"four-colors", 0},
                                              {"local-color-table", 0},
                                              {"no-global-color-table", 0},
                                              {"no-data", 25},
                                              {"image-zero-width", 28},
                                              {"image-zero-height", 28},
                                              {"image-zero-size", 28},
                                              {"invalid-background", 0},
                                              {"all-reds", 0},
                                              {"all-greens", 0},
                                              {"all-blues", 0},
                                              {"interlace", 0},
                                              {"image-inside-bg", 0},
                                              {"image-overlap-bg", 0},
                                              {"image-outside-bg", 0},
                                              {"images-combine", 0},
                                              {"images-overlap", 0},
                                              {"high-color", 0},
                                              {"missing-pixels", 0},
                                              {"extra-pixels", 0},
                                              {"extra-data", 0},
                                              {"no-clear", 0},
                                              {"no-eoi", 0},
                                              {"no-clear-and-eoi", 0},
                                              {"many-clears", 0},
                                              {"double-clears", 0},
                                              {"4095-codes-clear", 0},
                                              {"4095-codes", 0},
                                              {"255-codes", 0},
                                              {"large-codes", 0},
                                              {"max-codes", 28},
                                              {"unset-transparent", 0},
                                              {"gif87a", 0},
                                              {"gif87a-animation", 0},
                                              // A strict decoder rejects these.
                                              {"zero-width", 25},
                                              {"zero-height", 25},
                                              {"zero-size", 25},
                                              {"invalid-code", 0},
                                              {"invalid-colors", 0},
                                              {"overflow-codes", 28},
                                              {"overflow-codes-max", 28},
                                              {"max-width", 27},
                                              {"max-height", 26},
                                              {"max-size", 25},
                                              // With an extension block before the image: refused.
                                              {"transparent", 25},
                                              {"comment", 25},
                                              {"loop-infinite", 25},
                                              {"animation", 25}};
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        spy::reset();
        const std::string gif = (suite / (name + ".gif")).string();
        auto conf = test_support::read_suite_conf((suite / (name + ".conf")).string());
        ASSERT_FALSE(conf.empty());
        EXPECT_EQ(load_chart_file(gif.c_str(), 10), message);
        if (message != 0) {
            EXPECT_EQ(spy::messages, std::vector<int>({message}));
            continue;
        }
        EXPECT_TRUE(spy::messages.empty());

        // Every pixel the expected first frame shows from the first image (not covered
        // by a later one) is the colour that the grid's index has in the image's table.
        Bytes file = read_bytes(gif);
        std::vector<Image_info> images = images_of(file);
        ASSERT_FALSE(images.empty());
        const Image_info& first = images[0];
        EXPECT_EQ(Image_width, first.width);
        EXPECT_EQ(Image_height, first.height);
        const int sw = std::stoi(conf["config"]["width"]);
        const int sh = std::stoi(conf["config"]["height"]);
        // A case the suite expects a strict decoder to reject has no frame to compare.
        if (conf["config"]["frames"].empty()) continue;
        std::string frame = conf["config"]["frames"].substr(0, conf["config"]["frames"].find(','));
        Bytes rgba = read_bytes((suite / conf[frame]["pixels"]).string());
        ASSERT_EQ(rgba.size(), static_cast<size_t>(sw) * sh * 4);
        int compared = 0;
        for (int y = 0; y < first.height; ++y) {
            for (int x = 0; x < first.width; ++x) {
                int sx = first.left + x, sy = first.top + y;
                if (sx >= sw || sy >= sh) continue;
                bool covered = false;
                for (size_t k = 1; k < images.size(); ++k) {
                    const Image_info& im = images[k];
                    covered |= sx >= im.left && sx < im.left + im.width && sy >= im.top &&
                               sy < im.top + im.height;
                }
                const uint8_t* want = &rgba[(static_cast<size_t>(sy) * sw + sx) * 4];
                if (covered || want[3] == 0) continue;
                Find_row(start_j + y);
                int index = this_row[start_i + x];
                ASSERT_LT(index, static_cast<int>(first.table.size()));
                EXPECT_EQ(first.table[index][0], want[0]) << x << "," << y;
                EXPECT_EQ(first.table[index][1], want[1]) << x << "," << y;
                EXPECT_EQ(first.table[index][2], want[2]) << x << "," << y;
                ++compared;
            }
        }
        // Nothing to compare where the frame shows none of the first image: it lies
        // outside the screen, or later images cover it.
        if (name != "image-outside-bg" && name != "missing-pixels" && name != "images-overlap" &&
            name != "gif87a-animation") {
            EXPECT_GT(compared, 0);
        }
    }
}

} // namespace
