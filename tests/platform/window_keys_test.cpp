// The window backend under Xvfb: Ctrl+Z and Ctrl+Y pressed in the window undo and redo
// as key 26 and key 25 do headless, and closing the window with unsaved changes writes
// the recovery file first.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool, ...) would break gtest's own names.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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

TEST(WindowKeys, UndoRedoAndClosingTheWindowKeepTheWork) {
    if (!have("Xvfb") || !have("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    const std::string dir = test_support::make_ready_dir("window_keys");
    std::string script;
    for (const Step& step : EDIT)
        script += step.script;
    for (const Step& step : SAVE)
        script += step.script;
    // One more change, never saved: the recovery file must hold it.
    script += "key Right\nkey Enter\n";
    // Each run gets its own XDG_STATE_HOME, so the two recovery files can't overwrite each other.
    // F10 goes only to this run; the window run is closed instead.
    const auto headless = test_support::run_program(dir, script + "key F10\n",
                                                    {{"XDG_STATE_HOME", dir + "/headless"}});
    ASSERT_EQ(headless.status, 0) << headless.output;
    const std::string saved_headless = test_support::read_file(dir + "/OUT.GIF");
    const std::string recovered_headless =
        test_support::read_file(dir + "/headless/gifcht/recovered.cht");
    // Two empty results would compare equal below, so the reference files must have content first.
    ASSERT_FALSE(saved_headless.empty());
    ASSERT_FALSE(recovered_headless.empty());
    // Both runs save under this name in the same directory; a file left here would match even if
    // the window run saved nothing.
    fs::remove(dir + "/OUT.GIF");

    // Given -displayfd 1, Xvfb picks a free display and writes its number to standard output, here
    // a file. The process id goes to a file because each later command runs in a new shell.
    run("Xvfb -displayfd 1 -screen 0 1280x960x24 -nolisten tcp > '" + dir +
        "/display' 2>/dev/null & echo $! > '" + dir + "/xvfb.pid'");
    std::string number;
    // Polls for up to about 10 seconds, 100 tries of 100 ms. Trailing newlines are cut, so "99\n"
    // gives the display ":99".
    for (int k = 0; k < 100 && number.empty(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        number = test_support::read_file(dir + "/display");
        while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
            number.pop_back();
    }
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display = ":" + number;
    const std::string env = "DISPLAY=" + display + " ";
    run("cd '" + dir + "' && " + env + "XDG_STATE_HOME='" + dir +
        "/window' GIFCHT_VIDEO=sdl SDL_AUDIODRIVER=dummy '" + GIFCHT_BINARY_DIR +
        "/gifcht' > window.log 2>&1 & echo $! > '" + dir + "/gifcht.pid'");
    // The wait for the window ends after 20 seconds with a nonzero status. It is kept in found
    // rather than asserted here, so that the cleanup below still runs.
    const int found =
        run(env + "timeout 20 xdotool search --sync --name gifcht > '" + dir + "/wid' 2>/dev/null");
    const std::string wid = test_support::read_file(dir + "/wid");
    bool closed = false;
    if (found == 0 && !wid.empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        // The pause after each key gives the program time to handle it before the next one.
        auto press = [&](const char* keys) {
            run(env + "xdotool " + keys + " >/dev/null 2>&1");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        };
        for (const Step& step : EDIT)
            press(step.xdotool);
        for (const Step& step : SAVE)
            press(step.xdotool);
        press("key Right");
        press("key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        closed = close_window(display, std::stoul(wid));
        // Signal 0 only tests whether the process exists. The program gets about 5 seconds, 50
        // tries of 100 ms, to end by itself.
        for (int k = 0; k < 50 && run("kill -0 $(cat '" + dir + "/gifcht.pid') 2>/dev/null") == 0;
             ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // This must be read before the kill below, which would make any program look ended.
    const bool ended = run("kill -0 $(cat '" + dir + "/gifcht.pid') 2>/dev/null") != 0;
    // Stops both processes ahead of the assertions, since a failed ASSERT leaves the test at once.
    run("kill $(cat '" + dir + "/gifcht.pid') $(cat '" + dir + "/xvfb.pid') >/dev/null 2>&1");
    ASSERT_EQ(found, 0) << "the window did not appear: "
                        << test_support::read_file(dir + "/window.log");
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ended) << "closing the window did not end the program";
    EXPECT_EQ(test_support::read_file(dir + "/OUT.GIF"), saved_headless)
        << "Ctrl+Z and Ctrl+Y in the window did not do what 26 and 25 do";
    EXPECT_EQ(test_support::read_file(dir + "/window/gifcht/recovered.cht"), recovered_headless)
        << "closing the window did not write the recovery file";
    // After a failure the directory stays, with window.log and the saved files to look at.
    if (!HasFailure()) fs::remove_all(dir);
}

} // namespace
