// The machine behind the platform calls: keyboard buffer, mouse driver state, input
// polls and the idle count, and the seam to the backend (window or headless). Only
// platform/ includes this header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics.h"
#include "platform/quiet_poll.h"

namespace machine {

// ---- the backend seam ----
class Backend {
  public:
    virtual ~Backend() = default;
    // One input poll: pump window events, or hand over script lines by the idle rule.
    // Polls are frequent (one per stitch during long drawings), so the machine calls it
    // only once the idle count reaches wake_when_idle() or every wake_every() polls.
    virtual void poll(long idle_polls) = 0;
    virtual long wake_when_idle() const = 0;
    virtual long wake_every() const { return 1L << 40; }
    // getch found no key: wait until something arrives (the headless backend hands over
    // its next lines at once, the window waits for events).
    virtual void wait_for_input() = 0;
    // Shows the screen; called when it changed since the last present.
    virtual void present(const ScreenFrame&) {}
    // How often the display shows a new picture.
    virtual int refresh_hz() const { return 60; }
    virtual void tone(int hz) { (void)hz; }
    virtual void sleep_ms(int ms) { (void)ms; }
    virtual void shutdown() {}
    // True for the window: it wants the screen presented.
    virtual bool shows_screen() const { return false; }
};

// Made by the backend-selection file linked into the program (both backends) or into
// the tests (headless only).
std::unique_ptr<Backend> make_backend(const std::string& video);

// ---- environment settings ----
struct Settings {
    std::string video = "sdl";
    std::string script;
    long script_idle = 50000;
    std::string adapter = "vga";
    bool mouse = true;
    std::string printer;
    std::string home;
    std::string start_dir;
};
Settings& settings();
Backend& backend();
void ensure_started();

// ---- keyboard ----
void push_key(uint8_t byte);
void push_extended(uint8_t scan_code);
bool key_waiting();
int pop_key();
void clear_keys();

// ---- mouse ----
void mouse_move(int dx, int dy);
void mouse_press(int button); // 0 left, 1 right
void mouse_release(int button);
void mouse_click(int button); // press and release seen by the same poll
void reset_mouse();

// ---- polls and activity ----
// Every kbhit and mouse driver call.
void poll();
// Reads again when the backend wants its next call (after its script changed).
void refresh_wake();
// Any drawing, pixel write or printer output: the program is not idle (the idle count
// is quiet_poll::counters.idle).
inline bool screen_changed = true;
inline void note_activity() {
    quiet_poll::counters.idle = 0;
}
void wait_for_key();
// Shows the screen through the backend if it changed (window only).
void present_if_changed(bool force);

// Closes the printer stream; the next printed byte opens the printer path anew.
void reopen_printer();

// The exit the platform takes when the script is done or the window closed.
[[noreturn]] void request_exit();
// Set by the test hooks: platform_exit throws instead of ending the process.
extern bool exits_throw;

// ---- the text screen before graphics start ----
ScreenFrame text_screen_frame();

} // namespace machine
