// The window backend under Xvfb: Ctrl+Z and Ctrl+Y pressed in the window undo and redo
// as key 26 and key 25 do headless, Ctrl+O and Ctrl+T import and show the threads as 15
// and 20 do, and closing the window with unsaved changes writes the recovery file first
// and tells where.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool, ...) would break gtest's own names.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The shell's `command -v` exits with 0 only when it finds the tool, so a missing one skips the
// test instead of failing it.
bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int run(const std::string& cmd) {
    return std::system(cmd.c_str());
}

// Asks the window to close as a window manager's close button does: WM_DELETE_WINDOW.
bool close_window(const std::string& display, unsigned long window) {
    Display* x = XOpenDisplay(display.c_str());
    if (x == nullptr) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    // Format 32 makes Xlib read the payload as the longs of data.l, where the protocol atom and
    // the time are put.
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server hands the event to the client that created the window.
    // The result says only that the request was formed, so the test checks separately that the
    // program ended.
    const bool sent = XSendEvent(x, window, False, NoEventMask, &e) != 0;
    XFlush(x);
    XCloseDisplay(x);
    return sent;
}

// Keys: open the rose picture, place two symbols, undo both, redo one; each as an xdotool
// key and as script lines. Saved after as a picture, the chart must be the headless one.
struct Step {
    const char* xdotool;
    const char* script;
};
// Each row holds one key twice, so both runs get the same sequence. Ctrl+Z is 26 and Ctrl+Y is 25,
// the letters' places in the alphabet.
const Step EDIT[] = {
    {"key F1", "key F1\n"},       {"key Down", "key Down\n"},    {"key Down", "key Down\n"},
    {"key Down", "key Down\n"},   {"key Return", "key Enter\n"}, {"key Return", "key Enter\n"},
    {"key Right", "key Right\n"}, {"key Return", "key Enter\n"}, {"key ctrl+z", "key 26\n"},
    {"key ctrl+z", "key 26\n"},   {"key ctrl+y", "key 25\n"},
};
const Step SAVE[] = {
    {"key F4", "key F4\n"},        {"key Down", "key Down\n"},
    {"key Return", "key Enter\n"}, {"type --delay 100 OUT", "type OUT\n"},
    {"key Return", "key Enter\n"},
};

// What a run in the window under Xvfb did.
struct Window_run {
    bool started = false; // the window appeared
    bool closed = false;  // the close request was sent
    bool ended = false;   // the program ended after it
    std::string log;      // the program's standard output and error
};

// Starts the program in a window on a display of its own in dir (its state directory
// dir/window), presses the keys of the steps, then closes the window as a window manager
// does and waits for the program to end.
Window_run run_in_window(const std::string& dir, const std::vector<Step>& steps) {
    Window_run r;
    run("Xvfb -displayfd 1 -screen 0 1280x960x24 -nolisten tcp > '" + dir +
        "/display' 2>/dev/null & echo $! > '" + dir + "/xvfb.pid'");
    std::string number;
    for (int k = 0; k < 100 && number.empty(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        number = test_support::read_file(dir + "/display");
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
    }
    if (number.empty()) return r;
    const std::string display = ":" + number;
    const std::string env = "DISPLAY=" + display + " ";
    run("cd '" + dir + "' && " + env + "XDG_STATE_HOME='" + dir +
        "/window' GIFCHT_VIDEO=sdl SDL_AUDIODRIVER=dummy '" + GIFCHT_BINARY_DIR +
        "/gifcht' > window.log 2>&1 & echo $! > '" + dir + "/gifcht.pid'");
    const int found =
        run(env + "timeout 20 xdotool search --sync --name gifcht > '" + dir + "/wid' 2>/dev/null");
    const std::string wid = test_support::read_file(dir + "/wid");
    r.started = found == 0 && !wid.empty();
    if (r.started) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        for (const Step& step : steps) {
            run(env + "xdotool " + step.xdotool + " >/dev/null 2>&1");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        r.closed = close_window(display, std::stoul(wid));
        for (int k = 0; k < 50 && run("kill -0 $(cat '" + dir + "/gifcht.pid') 2>/dev/null") == 0;
             ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    r.ended = run("kill -0 $(cat '" + dir + "/gifcht.pid') 2>/dev/null") != 0;
    run("kill $(cat '" + dir + "/gifcht.pid') $(cat '" + dir + "/xvfb.pid') >/dev/null 2>&1");
    r.log = test_support::read_file(dir + "/window.log");
    return r;
}

std::string script_of(const std::vector<Step>& steps) {
    std::string script;
    for (const Step& step : steps)
        script += step.script;
    return script;
}

TEST(WindowKeys, UndoRedoAndClosingTheWindowKeepTheWork) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    const std::string dir = test_support::make_ready_dir("window_keys");
    std::vector<Step> steps(std::begin(EDIT), std::end(EDIT));
    steps.insert(steps.end(), std::begin(SAVE), std::end(SAVE));
    // One more change, never saved: the recovery file must hold it.
    steps.push_back({"key Right", "key Right\n"});
    steps.push_back({"key Return", "key Enter\n"});
    const auto headless = test_support::run_program(dir, script_of(steps) + "key F10\n",
                                                    {{"XDG_STATE_HOME", dir + "/headless"}});
    ASSERT_EQ(headless.status, 0) << headless.output;
    const std::string saved_headless = test_support::read_file(dir + "/OUT.GIF");
    const std::string recovered_headless =
        test_support::read_file(dir + "/headless/gifcht/recovered.cht");
    ASSERT_FALSE(saved_headless.empty());
    ASSERT_FALSE(recovered_headless.empty());
    fs::remove(dir + "/OUT.GIF");

    const Window_run window = run_in_window(dir, steps);
    ASSERT_TRUE(window.started) << "the window did not appear: " << window.log;
    EXPECT_TRUE(window.closed);
    EXPECT_TRUE(window.ended) << "closing the window did not end the program";
    EXPECT_EQ(test_support::read_file(dir + "/OUT.GIF"), saved_headless)
        << "Ctrl+Z and Ctrl+Y in the window did not do what 26 and 25 do";
    EXPECT_EQ(test_support::read_file(dir + "/window/gifcht/recovered.cht"), recovered_headless)
        << "closing the window did not write the recovery file";
    // Written on the way out of a window, the recovery file's path is told on stderr.
    EXPECT_NE(window.log.find("unsaved work written to " + dir + "/window/gifcht/recovered.cht"),
              std::string::npos)
        << window.log;
    if (!HasFailure()) fs::remove_all(dir);
}

// Ctrl+O and Ctrl+T pressed in the window: a picture imported with the default answers,
// the first thread of its key changed to DMC 310, saved with F3; the chart is the one
// the same keys give headless (15 and 20).
TEST(WindowKeys, ImportAndThreadsFromTheirControlKeys) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    const std::string dir = test_support::make_temp_dir("window_import");
    // Only the picture in the start-up directory's file list; the data files beside it.
    for (const auto& entry : fs::directory_iterator(fs::path(GIFCHT_BINARY_DIR) / "run"))
        if (entry.is_regular_file() && entry.path().extension() != ".gif")
            fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename());
    ASSERT_EQ(run("convert rose: '" + dir + "/rose.png'"), 0);
    const std::vector<Step> steps = {
        {"key ctrl+o", "key 15\n"},
        {"key Down", "key Down\n"},
        {"key Return", "key Enter\n"},
        {"key Return", "key Enter\n"},
        {"key Return", "key Enter\n"},
        {"key Return", "key Enter\n"},
        {"key ctrl+t", "key 20\n"},
        {"key Return", "key Enter\n"},
        {"key Down", "key Down\n"},
        {"key Return", "key Enter\n"},
        {"type --delay 100 310", "type 310\n"},
        {"key Return", "key Enter\n"},
        {"key Escape", "key Esc\n"},
        {"key F3", "key F3\n"},
        {"key Down", "key Down\n"},
        {"key Return", "key Enter\n"},
        {"type --delay 100 OUT", "type OUT\n"},
        {"key Return", "key Enter\n"},
    };
    const auto headless = test_support::run_program(dir, script_of(steps));
    ASSERT_EQ(headless.status, 0) << headless.output;
    const std::string saved_headless = test_support::read_file(dir + "/OUT.CHT");
    ASSERT_FALSE(saved_headless.empty());
    ASSERT_NE(saved_headless.find("\t310\tBlack\t"), std::string::npos) << "the thread changed";
    fs::remove(dir + "/OUT.CHT");

    const Window_run window = run_in_window(dir, steps);
    ASSERT_TRUE(window.started) << "the window did not appear: " << window.log;
    EXPECT_TRUE(window.ended);
    EXPECT_EQ(test_support::read_file(dir + "/OUT.CHT"), saved_headless)
        << "Ctrl+O and Ctrl+T in the window did not do what 15 and 20 do";
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
