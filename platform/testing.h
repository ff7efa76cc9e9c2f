// Hooks for the test programs: they drive the machine directly (keys, mouse, script
// text) and see the program's exits as exceptions instead of the process ending.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace platform_testing {

// Thrown by platform_exit while exits are caught.
struct Exit_called {
    int status;
};

// While on, platform_exit throws Exit_called (after the exit handler, if any, ran).
void catch_exits(bool on);
// Back to a fresh machine: no keys, no mouse motion or buttons, idle count 0, no script.
void reset_input();
// Queues event codes as the unified input returns them (below 256 a key byte; 256 + scan
// code an extended key, sent as 0 and the scan code).
void type_codes(std::initializer_list<int> codes);
void type_text(const std::string& text);
// Replaces the headless backend's script with this text (lines as in a script file).
void load_script(const std::string& text);
void mouse_move(int dx, int dy);
void mouse_down(int button); // 0 left, 1 right
void mouse_up(int button);
void mouse_click(int button);
// Starts graphics in the adapter's mode (as detection would report it), without the rest
// of the program's start-up: "vga"/"ega" (640 x 350, two pages), "cga", "egamono".
void start_graphics(const std::string& adapter = "vga");
// Sends the printer stream to path from the next printed byte on.
void set_printer_path(const std::string& path);
// The idle count the script's idle rule uses (set low to make tests fast).
void set_idle_limit(long polls);
// Called with every display start the program sets, once it is set (nullptr: none).
void watch_display_start(void (*watcher)(uint16_t display_start));

} // namespace platform_testing
