// The machine state behind the platform calls: settings from the environment, the
// keyboard buffer, the mouse driver's counters, input polls and the exit path.
#include "platform/machine.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>

#include "platform/pcbios.h"
#include "platform/testing.h"

namespace machine {
namespace {

// All functions here share these globals. Input comes in through push_key, mouse_move and their
// kin, and goes out through pop_key and the mouse reads, which poll first so that the backend gets
// its turn. A null the_backend means nothing has started yet; ensure_started fills the settings
// before it makes the backend, because a backend may read them while it is built.
Settings the_settings;
std::unique_ptr<Backend> the_backend;
void (*exit_handler)() = nullptr;
// Set before the exit handler runs, so a handler that asks to exit again goes straight to
// platform_exit instead of calling itself.
bool exiting = false;

std::deque<uint8_t> keys;

// Motion and releases add up until a mouse service reads and zeroes them. The position is
// fractional so that half-pixel steps down are not lost: from 175, one mickey gives 175.5, still
// reported as 175, and the next gives 176.
struct MouseState {
    bool present = true;
    double x = 320, y = 175;
    int motion_x = 0, motion_y = 0;
    bool held[2] = {false, false};
    int releases[2] = {0, 0};
};
MouseState mouse;

// A variable that is set but empty counts as unset.
std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

std::chrono::steady_clock::time_point last_present;
std::chrono::steady_clock::duration last_present_cost{};

// Tells the cheap poll what waits: keys in the buffer, mouse motion, held buttons or
// releases not yet read. Called after every change of these.
void update_pending() {
    unsigned p = keys.empty() ? 0u : quiet_poll::KEYS;
    if (mouse.motion_x != 0 || mouse.motion_y != 0 || mouse.held[0] || mouse.held[1] ||
        mouse.releases[0] != 0 || mouse.releases[1] != 0)
        p |= quiet_poll::MOUSE;
    quiet_poll::counters.pending = p;
}

} // namespace

Settings& settings() {
    return the_settings;
}

void ensure_started() {
    if (the_backend != nullptr) return;
    char cwd[4096];
    // Comes first because the printer and home defaults below are built from it.
    the_settings.start_dir = getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    the_settings.video = env_or("GIFCHT_VIDEO", "sdl");
    the_settings.script = env_or("GIFCHT_SCRIPT", "");
    // Text that is not a number reads as 0, which the next line raises to 1.
    the_settings.script_idle = std::atol(env_or("GIFCHT_SCRIPT_IDLE", "50000").c_str());
    if (the_settings.script_idle < 1) the_settings.script_idle = 1;
    the_settings.adapter = env_or("GIFCHT_ADAPTER", "vga");
    the_settings.mouse = env_or("GIFCHT_MOUSE", "1") != "0";
    the_settings.printer = env_or("GIFCHT_PRINTER", the_settings.start_dir + "/gifcht.prn");
    the_settings.home = env_or("GIFCHT_HOME", the_settings.start_dir);
    mouse.present = the_settings.mouse;
    the_backend = make_backend(the_settings.video);
    refresh_wake();
    update_pending();
}

Backend& backend() {
    ensure_started();
    return *the_backend;
}

// ---- keyboard ----

void push_key(uint8_t byte) {
    keys.push_back(byte);
    update_pending();
}

void push_extended(uint8_t scan_code) {
    keys.push_back(0);
    keys.push_back(scan_code);
    update_pending();
}

bool key_waiting() {
    return !keys.empty();
}

// The buffer must not be empty: check key_waiting or call wait_for_key first. An extended key
// takes two calls, 0 and then its scan code.
int pop_key() {
    int k = keys.front();
    keys.pop_front();
    update_pending();
    return k;
}

void clear_keys() {
    keys.clear();
    update_pending();
}

// ---- mouse ----

void mouse_move(int dx, int dy) {
    mouse.motion_x += dx;
    mouse.motion_y += dy;
    // The driver moves its pointer one pixel per mickey across and one per two down.
    mouse.x = std::min(639.0, std::max(0.0, mouse.x + dx));
    mouse.y = std::min(static_cast<double>(getmaxy()), std::max(0.0, mouse.y + dy / 2.0));
    update_pending();
}

void mouse_press(int button) {
    mouse.held[button & 1] = true;
    update_pending();
}

// Leaves the pointer where it is but lets go of held buttons; mouse_reset does the reverse,
// centring the pointer and keeping the held state.
void reset_mouse() {
    mouse.motion_x = mouse.motion_y = 0;
    mouse.held[0] = mouse.held[1] = false;
    mouse.releases[0] = mouse.releases[1] = 0;
    update_pending();
}

// Counts a release only when the button was held, so a stray one adds nothing.
void mouse_release(int button) {
    if (mouse.held[button & 1]) ++mouse.releases[button & 1];
    mouse.held[button & 1] = false;
    update_pending();
}

// A whole press and release in one step: the release is counted even though the button was never
// seen held.
void mouse_click(int button) {
    mouse.held[button & 1] = false;
    ++mouse.releases[button & 1];
    update_pending();
}

// ---- polls ----

namespace {
bool shows_screen = false;
std::chrono::steady_clock::duration refresh_interval = std::chrono::milliseconds(16);
} // namespace

// What the backend asked for is read again after every call into it.
void refresh_wake() {
    // At 60 Hz this gives 16666 microseconds. A rate of 0 or less is taken as 1, which avoids
    // dividing by zero.
    refresh_interval = std::chrono::microseconds(1000000 / std::max(1, the_backend->refresh_hz()));
    quiet_poll::Counters& c = quiet_poll::counters;
    c.wake_idle = the_backend->wake_when_idle();
    c.wake_every = the_backend->wake_every();
    shows_screen = the_backend->shows_screen();
}

namespace {

// SIGTERM, SIGHUP and SIGINT end the program at its next input poll, the orderly way a
// closed window takes. The handler itself only sets the flag.
extern "C" void note_ending_signal(int signal_number) {
    quiet_poll::ending_signal = signal_number;
}

void catch_ending_signals() {
    struct sigaction action {};
    action.sa_handler = note_ending_signal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are restarted where the system allows it, rather than
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT})
        sigaction(signal_number, &action, nullptr);
}

// Does not return once a signal has come, since request_exit ends in platform_exit, which exits or
// throws.
void leave_if_signalled() {
    if (quiet_poll::ending_signal != 0) request_exit();
}

} // namespace

void poll() {
    ensure_started();
    quiet_poll::Counters& c = quiet_poll::counters;
    ++c.idle;
    leave_if_signalled();
    // The backend is called on every poll once the idle count reaches wake_idle, and before that
    // on every wake_every-th poll. With a wake_idle of 0 it is called each time.
    if (c.idle >= c.wake_idle || ++c.since_wake >= c.wake_every) {
        c.since_wake = 0;
        the_backend->poll(c.idle);
        refresh_wake();
    }
    if (screen_changed && shows_screen) present_if_changed(false);
}

// Shows pending drawing first, so the user sees what is being asked. The backend may return
// without a key, hence the loop, which also looks for an ending signal on each round.
void wait_for_key() {
    ensure_started();
    present_if_changed(true);
    while (keys.empty()) {
        leave_if_signalled();
        the_backend->wait_for_input();
        refresh_wake();
        present_if_changed(false);
    }
}

void present_if_changed(bool force) {
    // When a call returns early the changed flag stays set, so a later call still shows the
    // drawing.
    if (!screen_changed || !the_backend->shows_screen()) return;
    auto now = std::chrono::steady_clock::now();
    // The window is shown at most once per display refresh. While the program draws,
    // it is shown no oftener than showing it leaves four fifths of the time to the
    // drawing; once the program polls without drawing, or waits for input, at once.
    if (!force) {
        const bool drawing = quiet_poll::counters.idle <= 64;
        // If the last showing took 10 ms and a refresh takes 16 ms, the wait while drawing is 40
        // ms, counted from the end of that showing.
        const auto wait =
            drawing ? std::max(refresh_interval, 4 * last_present_cost) : refresh_interval;
        if (now - last_present < wait) return;
    }
    screen_changed = false;
    the_backend->present(current_screen());
    last_present = std::chrono::steady_clock::now();
    last_present_cost = last_present - now;
}

void request_exit() {
    if (exit_handler != nullptr && !exiting) {
        exiting = true;
        exit_handler();
    }
    platform_exit(0);
}

} // namespace machine

// ---- mouse driver services ----

int mouse_reset() {
    machine::ensure_started();
    // Polls before zeroing, so motion and releases that this poll brings in are dropped too.
    machine::poll();
    if (!machine::mouse.present) return 0;
    machine::mouse.motion_x = machine::mouse.motion_y = 0;
    machine::mouse.releases[0] = machine::mouse.releases[1] = 0;
    machine::mouse.x = 320;
    // With 350 rows getmaxy() is 349, which gives 175.
    machine::mouse.y = (getmaxy() + 1) / 2;
    machine::update_pending();
    return -1;
}

void mouse_get_position(int* x, int* y, int* buttons) {
    machine::poll();
    *x = static_cast<int>(machine::mouse.x);
    *y = static_cast<int>(machine::mouse.y);
    *buttons = (machine::mouse.held[0] ? 1 : 0) | (machine::mouse.held[1] ? 2 : 0);
}

// Moves the pointer only; the motion counters do not see it.
void mouse_set_position(int x, int y) {
    machine::mouse.x = std::min(639, std::max(0, x));
    machine::mouse.y = std::min(getmaxy(), std::max(0, y));
}

// Reading takes the count: a second call reports only releases made since this one.
void mouse_release_data(int button, int* releases, int* buttons_now) {
    machine::poll();
    *releases = machine::mouse.releases[button & 1];
    machine::mouse.releases[button & 1] = 0;
    machine::update_pending();
    *buttons_now = (machine::mouse.held[0] ? 1 : 0) | (machine::mouse.held[1] ? 2 : 0);
}

void mouse_motion(int* dx, int* dy) {
    machine::poll();
    *dx = machine::mouse.motion_x;
    *dy = machine::mouse.motion_y;
    machine::mouse.motion_x = machine::mouse.motion_y = 0;
    machine::update_pending();
}

// ---- printer port ----

namespace {
std::FILE* printer_stream = nullptr;
// Remembers a failed open, so later writes fail at once without trying again until reopen_printer.
bool printer_failed = false;

bool open_printer() {
    if (printer_stream != nullptr) return true;
    if (printer_failed) return false;
    // Opened at the first write that has bytes; an existing file is emptied.
    printer_stream = std::fopen(machine::settings().printer.c_str(), "wb");
    if (printer_stream == nullptr) printer_failed = true;
    return printer_stream != nullptr;
}
} // namespace

namespace machine {
// The next write opens the path then in the settings, and starts that file afresh.
void reopen_printer() {
    if (printer_stream != nullptr) std::fclose(printer_stream);
    printer_stream = nullptr;
    printer_failed = false;
}
} // namespace machine

bool printer_write(const void* bytes, size_t count) {
    machine::ensure_started();
    machine::note_activity();
    if (count == 0) return true;
    if (!open_printer()) return false;
    // The stream is buffered, so true means the bytes were accepted, not that they have reached
    // the file.
    return std::fwrite(bytes, 1, count, printer_stream) == count;
}

void printer_flush() {
    if (printer_stream != nullptr) std::fflush(printer_stream);
}

// ---- speaker and time ----

void sound(int hz) {
    machine::backend().tone(hz);
}
void nosound() {
    // A tone of 0 stands for silence.
    machine::backend().tone(0);
}
void delay(int ms) {
    // The program waits: what it has drawn is shown first.
    machine::present_if_changed(true);
    machine::backend().sleep_ms(ms);
}

// ---- program hooks ----

void platform_start(int argc, char** argv) {
    (void)argc;
    (void)argv;
    machine::ensure_started();
    // Installed after the backend has started, so these handlers replace any set during that
    // start.
    machine::catch_ending_signals();
}

void platform_set_exit_handler(void (*handler)()) {
    machine::exit_handler = handler;
}

void platform_exit(int status) {
    if (machine::exits_throw) {
        // The process lives on after the throw, so the flag is cleared to let the next exit
        // request run the handler again.
        machine::exiting = false;
        throw platform_testing::Exit_called{status};
    }
    printer_flush();
    std::fflush(stdout);
    // The backend is null when the exit comes before it was made.
    if (machine::the_backend != nullptr) machine::the_backend->shutdown();
    std::exit(status);
}

const char* platform_start_directory() {
    machine::ensure_started();
    return machine::the_settings.start_dir.c_str();
}

const char* platform_home_directory() {
    machine::ensure_started();
    return machine::the_settings.home.c_str();
}

bool platform_shows_window() {
    machine::ensure_started();
    return machine::the_backend->shows_screen();
}

const char* platform_program_directory() {
    // Worked out once and kept, so the returned pointer stays valid. The result is empty when the
    // link cannot be read.
    static const std::string dir = [] {
        char path[4096];
        ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        if (n <= 0) return std::string();
        // readlink adds no terminating zero, so the length must come from n.
        std::string exe(path, static_cast<size_t>(n));
        size_t slash = exe.rfind('/');
        return slash == std::string::npos ? std::string() : exe.substr(0, slash);
    }();
    return dir.c_str();
}
