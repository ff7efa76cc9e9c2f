// Hooks for the test programs.
#include "platform/testing.h"

#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/headless_backend.h"
#include "platform/machine.h"

namespace machine {
// Off by default, so exits are caught only after catch_exits(true).
bool exits_throw = false;
}

namespace platform_testing {

void catch_exits(bool on) {
    machine::exits_throw = on;
}

void reset_input() {
    machine::ensure_started();
    machine::clear_keys();
    machine::reset_mouse();
    quiet_poll::counters.idle = 0;
    // Goes last, since it also refreshes the wake state after the resets above.
    load_script("");
}

void type_codes(std::initializer_list<int> codes) {
    // With 256 as the extended base, 328 is sent as extended scan code 72; smaller codes go as
    // plain key bytes.
    for (int c : codes) {
        if (c >= EXTENDED_KEY)
            machine::push_extended(static_cast<uint8_t>(c - EXTENDED_KEY));
        else
            machine::push_key(static_cast<uint8_t>(c));
    }
}

void type_text(const std::string& text) {
    for (char c : text)
        machine::push_key(static_cast<uint8_t>(c));
}

void load_script(const std::string& text) {
    machine::ensure_started();
    // With any other backend the text is ignored. The new player drops whatever the earlier script
    // had left.
    if (auto* h = dynamic_cast<machine::Headless_backend*>(&machine::backend())) {
        h->script() = machine::Script_player();
        h->script().load_text(text);
    }
    machine::refresh_wake();
}

void mouse_move(int dx, int dy) {
    machine::mouse_move(dx, dy);
}
void mouse_down(int button) {
    machine::mouse_press(button);
}
void mouse_up(int button) {
    machine::mouse_release(button);
}
void mouse_click(int button) {
    machine::mouse_click(button);
}

void start_graphics(const std::string& adapter) {
    machine::ensure_started();
    machine::settings().adapter = adapter;
    int driver = DETECT, mode = 0;
    detectgraph(&driver, &mode);
    // initgraph refuses VGA, so a detected VGA runs in the EGA high-resolution mode.
    if (driver == VGA) {
        driver = EGA;
        mode = EGAHI;
    }
    initgraph(&driver, &mode, "");
}

void set_printer_path(const std::string& path) {
    // Startup comes first, so the path is set on a running machine; reopening then makes it take
    // effect.
    machine::ensure_started();
    machine::settings().printer = path;
    machine::reopen_printer();
}

void set_idle_limit(long polls) {
    machine::ensure_started();
    machine::settings().script_idle = polls;
    // The limit is kept in the settings and in the headless backend, so both must be updated.
    if (auto* h = dynamic_cast<machine::Headless_backend*>(&machine::backend()))
        h->set_idle_limit(polls);
    machine::refresh_wake();
}

} // namespace platform_testing
