// The window backend for real: under Xvfb the program is started in a window, real X
// key presses are typed into it, and a capture of the window is compared with the
// headless screenshot of the same keys.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

// The keys of the comparison, as xdotool names them and as script lines.
const char* XDO_KEYS = "Right Right Right Down Down";
const char* SCRIPT_KEYS = "key Right\nkey Right\nkey Right\nkey Down\nkey Down\n";

TEST(Window, ShowsWhatTheHeadlessModeShows) {
    if (!have("Xvfb") || !have("xdotool") || !have("xwd") || !have("convert"))
        GTEST_SKIP() << "Xvfb, xdotool, xwd or convert missing";
    std::string dir = test_support::make_ready_dir("window");
    auto headless =
        test_support::run_program(dir, std::string(SCRIPT_KEYS) + "shot headless.png\n");
    ASSERT_EQ(headless.status, 0) << headless.output;
    Picture expected;
    ASSERT_TRUE(test_support::read_png(dir + "/headless.png", &expected));

    const std::string display = ":" + std::to_string(90 + ::getpid() % 500);
    const std::string env = "DISPLAY=" + display + " ";
    run("Xvfb " + display + " -screen 0 1280x960x24 -nolisten tcp >/dev/null 2>&1 & echo $! > '" +
        dir + "/xvfb.pid'");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    run("cd '" + dir + "' && " + env + "GIFCHT_VIDEO=sdl SDL_AUDIODRIVER=dummy '" +
        GIFCHT_BINARY_DIR + "/gifcht' > window.log 2>&1 & echo $! > '" + dir + "/gifcht.pid'");
    int found =
        run(env + "timeout 20 xdotool search --sync --name gifcht > '" + dir + "/wid' 2>/dev/null");
    std::string wid = test_support::read_file(dir + "/wid");
    if (found == 0 && !wid.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        run(env + "xdotool mousemove 640 480 >/dev/null 2>&1");
        for (const char* k = XDO_KEYS; *k;) {
            std::string key;
            while (*k && *k != ' ')
                key += *k++;
            while (*k == ' ')
                ++k;
            run(env + "xdotool key " + key + " >/dev/null 2>&1");
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        run(env + "xwd -root -silent | convert xwd:- '" + dir + "/window.ppm'");
        run(env + "xdotool key F10 >/dev/null 2>&1");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
}

} // namespace
