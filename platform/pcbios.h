// The remaining PC services: the mouse driver, the printer port and the speaker, and
// the program's start and exit hooks into the platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/quiet_poll.h"

// ---- mouse driver ----
// Function 0: reset and detect. Returns non-zero when a driver answers (GIFCHT_MOUSE).
int mouse_reset();
// Function 3: pointer position (x 0..639, y 0..screen height - 1) and held buttons
// (bit 0 left, bit 1 right).
void mouse_get_position(int* x, int* y, int* buttons);
// Function 4: set the pointer position.
void mouse_set_position(int x, int y);
// Function 6: releases of button (0 left, 1 right) since the last call for that button,
// and the buttons held now.
void mouse_release_data(int button, int* releases, int* buttons_now);
// Function 0Bh: motion counters in mickeys since the last call (right and down positive).
void mouse_motion(int* dx, int* dy);

// ---- printer port: the stream goes to GIFCHT_PRINTER, or gifcht.prn in the start-up
// directory; created at the first byte of a run and appended to afterwards ----
bool printer_write(const void* bytes, size_t count);
void printer_flush();

// ---- speaker and time ----
void sound(int hz);
void nosound();
void delay(int ms);

// ---- program hooks ----
// The program is working (making a file's pixels, say) between its polls for Esc, so the
// polls do not make it idle for the input script.
inline void platform_note_work() {
    quiet_poll::counters.idle = 0;
}
// Starts the platform: reads the environment settings and chooses the backend. Called
// first thing by main.
void platform_start(int argc, char** argv);
// The orderly way out that the platform takes when the input script is done or the
// window is closed (the program registers its quit routine).
void platform_set_exit_handler(void (*handler)());
// Leaves the process with the given status after giving the backend back.
[[noreturn]] void platform_exit(int status);
// The directory the program was started in (absolute path, no trailing separator).
const char* platform_start_directory();
// The directory of the program's own data files: GIFCHT_HOME, else the start-up directory.
const char* platform_home_directory();
// Whether the screen is shown in a window (false headless).
bool platform_shows_window();
// The directory of the running executable (empty when it cannot be told).
const char* platform_program_directory();
