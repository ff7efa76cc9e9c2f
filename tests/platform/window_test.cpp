// The window backend for real: under Xvfb the program is started in a window, real X
// key presses are typed into it, and a capture of the window is compared with the
// headless screenshot of the same keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_support.h"

namespace {

using test_support::Picture;

bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Reads a binary PPM (P6) as written by ImageMagick.
bool read_ppm(const std::string& path, Picture* out) {
    std::ifstream in(path, std::ios::binary);
    // Header words, skipping comment lines.
    auto word = [&in]() {
        std::string w;
        while (in >> w && w[0] == '#')
            std::getline(in, w);
        return w;
    };
    std::string magic = word();
    out->width = std::atoi(word().c_str());
    out->height = std::atoi(word().c_str());
    int maxval = std::atoi(word().c_str());
    in.get();
    if (magic != "P6" || maxval != 255) return false;
    out->rgb.resize(static_cast<size_t>(out->width) * out->height * 3);
    in.read(reinterpret_cast<char*>(out->rgb.data()),
            static_cast<std::streamsize>(out->rgb.size()));
    return static_cast<bool>(in);
}

int run(const std::string& cmd) {
    return std::system(cmd.c_str());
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
    if (!have("Xvfb") || !have("xdotool") || !have("xwd") || !have("convert"))
        GTEST_SKIP() << "Xvfb, xdotool, xwd or convert missing";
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

    // Xvfb picks a free display itself and tells its number.
    run("Xvfb -displayfd 1 -screen 0 1280x960x24 -nolisten tcp > '" + dir +
        "/display' 2>/dev/null & echo $! > '" + dir + "/xvfb.pid'");
    std::string number;
    for (int k = 0; k < 100 && number.empty(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        number = test_support::read_file(dir + "/display");
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
    }
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string env = "DISPLAY=:" + number + " ";
    run("cd '" + dir + "' && " + env + "GIFCHT_VIDEO=sdl SDL_AUDIODRIVER=dummy '" +
        GIFCHT_BINARY_DIR + "/gifcht' > window.log 2>&1 & echo $! > '" + dir + "/gifcht.pid'");
    int found =
        run(env + "timeout 20 xdotool search --sync --name gifcht > '" + dir + "/wid' 2>/dev/null");
    std::string wid = test_support::read_file(dir + "/wid");
    if (found == 0 && !wid.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        run(env + "xdotool mousemove 640 480 >/dev/null 2>&1");
        auto press = [&](const Step& step) {
            run(env + "xdotool " + step.xdotool + " >/dev/null 2>&1");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        };
        for (const Step& step : OPEN_AND_PLACE)
            press(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        run(env + "xwd -root -silent | convert xwd:- '" + dir + "/window.ppm'");
        for (const Step& step : SAVE_AND_QUIT)
            press(step);
        // F10 ends the program; wait for it before Xvfb goes.
        for (int k = 0; k < 50 && run("kill -0 $(cat '" + dir + "/gifcht.pid') 2>/dev/null") == 0;
             ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run("kill $(cat '" + dir + "/gifcht.pid') $(cat '" + dir + "/xvfb.pid') >/dev/null 2>&1");
    ASSERT_EQ(found, 0) << "the window did not appear: "
                        << test_support::read_file(dir + "/window.log");

    Picture window;
    ASSERT_TRUE(read_ppm(dir + "/window.ppm", &window));
    ASSERT_EQ(window.width, 1280);
    ASSERT_EQ(window.height, 960);
    // The 640 x 350 screen fills the 4:3 window: sample the middle of each screen pixel.
    int differ = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) {
            int wx = x * 2 + 1;
            int wy = static_cast<int>((y + 0.5) * 960.0 / expected.height);
            differ += window.at(wx, wy) != expected.at(x, y);
        }
    EXPECT_LT(differ, expected.width * expected.height / 200) << differ << " pixels differ";
    // The window saved the same picture as the headless run.
    EXPECT_EQ(test_support::read_file(dir + "/OUT.GIF"), saved_headless);
}

} // namespace
