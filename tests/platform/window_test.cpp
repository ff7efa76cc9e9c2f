// The window backend for real: under Xvfb the program is started in a window, real X
// key presses are typed into it, and a capture of the window is compared with the
// headless screenshot of the same keys. The window shows the 640 x 350 page sharply at
// 4:3 and keeps up with the drawing: the picture view of a 640 x 480 chart is timed from
// the key press to the moment the window shows it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/x_capture.h"
#include "support/test_support.h"

namespace {

using test_support::Picture;

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& cmd) {
    return std::system(cmd.c_str());
}

// Xvfb at 1280 x 960 and the program in a window on it, started in dir; both are ended
// when the object goes.
class Window_run {
  public:
    explicit Window_run(const std::string& dir) : dir_(dir) {
        // Xvfb picks a free display itself and tells its number.
        run("Xvfb -displayfd 1 -screen 0 1280x960x24 -nolisten tcp > '" + dir +
            "/display' 2>/dev/null & echo $! > '" + dir + "/xvfb.pid'");
        for (int k = 0; k < 100 && number_.empty(); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            number_ = test_support::read_file(dir + "/display");
            while (!number_.empty() && (number_.back() == '\n' || number_.back() == ' '))
                number_.pop_back();
        }
        if (number_.empty()) return;
        env_ = "DISPLAY=:" + number_ + " ";
        run("cd '" + dir + "' && " + env_ + "XDG_STATE_HOME='" + dir +
            "/state' GIFCHT_VIDEO=sdl SDL_AUDIODRIVER=dummy '" +
            GIFCHT_BINARY_DIR + "/gifcht' > window.log 2>&1 & echo $! > '" + dir + "/gifcht.pid'");
        int found = run(env_ + "timeout 20 xdotool search --sync --name gifcht > '" + dir +
                        "/wid' 2>/dev/null");
        window_up_ = found == 0 && !test_support::read_file(dir + "/wid").empty();
        if (!window_up_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        run(env_ + "xdotool mousemove 640 480 >/dev/null 2>&1");
        screen_ = std::make_unique<X_capture>(":" + number_);
    }
    ~Window_run() {
        screen_.reset();
        // F10 ends the program; wait for it before Xvfb goes.
        for (int k = 0; k < 50 && running(); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run("kill $(cat '" + dir_ + "/gifcht.pid') $(cat '" + dir_ + "/xvfb.pid') >/dev/null 2>&1");
    }
    bool xvfb_up() const { return !number_.empty(); }
    bool window_up() const { return window_up_ && screen_ && screen_->is_open(); }
    bool running() const {
        return run("kill -0 $(cat '" + dir_ + "/gifcht.pid') 2>/dev/null") == 0;
    }
    // Processor time the program has taken so far, in clock ticks.
    long cpu_ticks() const {
        std::string pid = test_support::read_file(dir_ + "/gifcht.pid");
        std::string stat =
            test_support::read_file("/proc/" + std::to_string(std::atoi(pid.c_str())) + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields(stat.substr(close + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int k = 3; k <= 15 && fields >> f; ++k) {
            if (k == 14) utime = std::atol(f.c_str());
            if (k == 15) stime = std::atol(f.c_str());
        }
        return utime + stime;
    }
    std::string window_id() const {
        std::string wid = test_support::read_file(dir_ + "/wid");
        return wid.substr(0, wid.find('\n'));
    }
    std::string log() const { return test_support::read_file(dir_ + "/window.log"); }
    void xdotool(const std::string& args, int pause_ms = 250) const {
        run(env_ + "xdotool " + args + " >/dev/null 2>&1");
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    }
    // What the screen shows now.
    Picture capture() const { return screen_ ? screen_->capture() : Picture{}; }

  private:
    std::string dir_, number_, env_;
    bool window_up_ = false;
    std::unique_ptr<X_capture> screen_;
};

// Screen pixels that the 1280 x 960 window shows otherwise than the headless screenshot,
// each sampled in the middle of where the 4:3 picture puts it.
int pixels_differing(const Picture& window, const Picture& expected) {
    int differ = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            int wx = x * 2 + 1;
            int wy = static_cast<int>((y + 0.5) * 960.0 / expected.height);
            differ += window.at(wx, wy) != expected.at(x, y);
        }
    return differ;
}

bool have_window_tools() {
    return have("Xvfb") && have("xdotool") && have("convert");
}

// The steps of the comparison: open the rose picture, place a symbol, take the picture
// of the screen, then save it as a picture and quit. Each step is an xdotool command and
// the same step as script lines.
struct Step {
    const char* xdotool;
    const char* script;
};
const Step OPEN_AND_PLACE[] = {
    {"key F1", "key F1\n"},       {"key Down", "key Down\n"},    {"key Down", "key Down\n"},
    {"key Down", "key Down\n"},   {"key Return", "key Enter\n"}, {"key Right", "key Right\n"},
    {"key Right", "key Right\n"}, {"key Up", "key Up\n"},        {"key Return", "key Enter\n"},
};
const Step SAVE_AND_QUIT[] = {
    {"key F4", "key F4\n"},        {"key Down", "key Down\n"},
    {"key Return", "key Enter\n"}, {"type --delay 100 OUT", "type OUT\n"},
    {"key Return", "key Enter\n"}, {"key F10", "key F10\n"},
};

TEST(Window, ShowsWhatTheHeadlessModeShows) {
    if (!have_window_tools()) GTEST_SKIP() << "Xvfb, xdotool or convert missing";
    std::string dir = test_support::make_ready_dir("window");
    std::string script;
    for (const Step& step : OPEN_AND_PLACE)
        script += step.script;
    script += "shot headless.png\n";
    for (const Step& step : SAVE_AND_QUIT)
        script += step.script;
    auto headless = test_support::run_program(dir, script);
    ASSERT_EQ(headless.status, 0) << headless.output;
    Picture expected;
    ASSERT_TRUE(test_support::read_png(dir + "/headless.png", &expected));
    std::string saved_headless = test_support::read_file(dir + "/OUT.GIF");
    ASSERT_FALSE(saved_headless.empty()) << "the headless run saved no picture";
    std::filesystem::remove(dir + "/OUT.GIF");

    Picture window;
    std::string log;
    {
        Window_run x(dir);
        ASSERT_TRUE(x.xvfb_up()) << "Xvfb did not start";
        ASSERT_TRUE(x.window_up()) << "the window did not appear: " << x.log();
        for (const Step& step : OPEN_AND_PLACE)
            x.xdotool(step.xdotool);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        window = x.capture();
        for (const Step& step : SAVE_AND_QUIT)
            x.xdotool(step.xdotool);
        log = x.log();
    }
    ASSERT_EQ(window.width, 1280);
    ASSERT_EQ(window.height, 960);
    // The 640 x 350 screen fills the 4:3 window.
    int differ = pixels_differing(window, expected);
    EXPECT_LT(differ, expected.width * expected.height / 200) << differ << " pixels differ";
    // The window saved the same picture as the headless run.
    EXPECT_EQ(test_support::read_file(dir + "/OUT.GIF"), saved_headless);
    // The start-up's progress marks went to the window's text screen, not the terminal.
    EXPECT_EQ(log.find_first_of("^&!?*$"), std::string::npos) << log;
}

// The picture view of a 640 x 480 chart, from the key press (Alt-V by xdotool) to the
// first capture of the window that shows it.
TEST(Window, ShowsThePictureViewOfAWholeChartAtOnce) {
    if (!have_window_tools()) GTEST_SKIP() << "Xvfb, xdotool or convert missing";
    std::string dir = test_support::make_ready_dir("window_view");
    ASSERT_EQ(
        run("convert rose: -resize '640x480!' -colors 14 +dither GIF87:'" + dir + "/big.gif'"), 0);
    auto headless = test_support::run_program(
        dir, "key F1\nkey Down\nkey Enter\nshot grid.png\nkey Alt-V\nshot view.png\n"
             "key Esc\nkey F10\n");
    ASSERT_EQ(headless.status, 0) << headless.output;
    Picture grid, view;
    ASSERT_TRUE(test_support::read_png(dir + "/grid.png", &grid));
    ASSERT_TRUE(test_support::read_png(dir + "/view.png", &view));
    const int allowed = view.width * view.height / 200;

    Window_run x(dir);
    ASSERT_TRUE(x.xvfb_up()) << "Xvfb did not start";
    ASSERT_TRUE(x.window_up()) << "the window did not appear: " << x.log();
    x.xdotool("key F1");
    x.xdotool("key Down");
    x.xdotool("key Return", 0);
    // The chart is open once the window shows its grid.
    bool opened = false;
    for (int k = 0; k < 300 && !opened; ++k) {
        opened = pixels_differing(x.capture(), grid) < allowed;
        if (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(opened) << "the window never showed the opened chart";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    auto pressed = std::chrono::steady_clock::now();
    x.xdotool("key alt+v", 0);
    double shown_ms = -1;
    int captures = 0;
    while (shown_ms < 0) {
        Picture now = x.capture();
        ++captures;
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed)
                .count();
        if (pixels_differing(now, view) < allowed) shown_ms = ms;
        if (ms > 20000) break;
    }
    std::printf(
        "picture view of a 640 x 480 chart shown in the window after %.0f ms (%d captures)\n",
        shown_ms, captures);
    RecordProperty("picture_view_ms", static_cast<int>(shown_ms));
    ASSERT_GE(shown_ms, 0) << "the window never showed the picture view";
    // Timed loosely, so that a loaded machine does not fail it: the window keeps up with
    // the drawing instead of showing each step of it.
    EXPECT_LT(shown_ms, 1000);
    x.xdotool("key Escape", 1000);
    // Back at the chart and waiting for a key, the program takes next to no processor
    // time (at most a tenth of it here, loosely).
    const long before = x.cpu_ticks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long used = x.cpu_ticks() - before;
    ASSERT_GE(before, 0);
    EXPECT_LT(used, 2 * sysconf(_SC_CLK_TCK) / 10) << used << " ticks in 2 s of waiting";
    x.xdotool("key F10");
}

// Colours that differ by at most a fifth in each of red, green and blue: what smooth
// filtering leaves of a colour next to another.
bool close_colours(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 51 || d < -51) return false;
    }
    return true;
}

// A window of another shape shows the screen at 4:3 in its middle, with black bars.
TEST(Window, AResizedWindowKeepsFourToThreeWithBars) {
    if (!have_window_tools()) GTEST_SKIP() << "Xvfb, xdotool or convert missing";
    std::string dir = test_support::make_ready_dir("window_resized");
    auto headless = test_support::run_program(dir, "shot start.png\n");
    ASSERT_EQ(headless.status, 0) << headless.output;
    Picture expected;
    ASSERT_TRUE(test_support::read_png(dir + "/start.png", &expected));

    Window_run x(dir);
    ASSERT_TRUE(x.xvfb_up()) << "Xvfb did not start";
    ASSERT_TRUE(x.window_up()) << "the window did not appear: " << x.log();
    // Wide: 1000 x 450 shows a 600 x 450 picture from x = 200, bars left and right.
    x.xdotool("windowsize " + x.window_id() + " 1000 450", 1000);
    Picture wide = x.capture();
    ASSERT_GE(wide.width, 1000);
    const int left = 200, width = 600, height = 450;
    int bar_lit = 0;
    for (int y = 0; y < height; y += 3)
        for (int bx : {0, 50, 150, 195, 805, 850, 999})
            bar_lit += wide.at(bx, y) != 0;
    EXPECT_EQ(bar_lit, 0) << "the bars are not black";
    // Inside, the screen: the middle of each screen pixel whose neighbours share its
    // colour keeps that colour, give or take what smooth filtering blends in.
    int differ = 0, compared = 0;
    for (int sy = 0; sy < expected.height; ++sy)
        for (int sx = 0; sx < expected.width; sx += 2) {
            if (sx == 0 || sy == 0 || sx + 1 >= expected.width || sy + 1 >= expected.height)
                continue;
            uint32_t c = expected.at(sx, sy);
            if (expected.at(sx - 1, sy) != c || expected.at(sx + 1, sy) != c ||
                expected.at(sx, sy - 1) != c || expected.at(sx, sy + 1) != c)
                continue;
            int wx = left + static_cast<int>((sx + 0.5) * width / expected.width);
            int wy = static_cast<int>((sy + 0.5) * height / expected.height);
            ++compared;
            differ += !close_colours(wide.at(wx, wy), c);
        }
    EXPECT_GT(compared, 50000);
    EXPECT_LT(differ, compared / 100) << differ << " of " << compared << " differ";
    x.xdotool("key F10");
}

} // namespace
