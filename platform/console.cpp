// The console: the keyboard buffer seen through kbhit and getch, and the 80 x 25 text
// screen that shows the console text before graphics start (and, headless, standard
// output).
#include "platform/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/fonts.h"
#include "platform/machine.h"

namespace {

constexpr int COLS = 80, ROWS = 25;
// Cells hold character bytes without terminators; cur_x and cur_y count from 0, while gotoxy,
// wherex and wherey speak in 1-based positions.
char text[ROWS][COLS];
int cur_x = 0, cur_y = 0;
bool cleared = false;
uint8_t text_pixels[ROWS * 8][640];

// Static storage starts as zero bytes, so the first use fills the cells with spaces; clrscr sets
// the same flag, so a later call leaves written text alone.
void ensure_cleared() {
    if (!cleared) {
        std::memset(text, ' ', sizeof text);
        cleared = true;
    }
}

void scroll_up() {
    std::memmove(text[0], text[1], sizeof(text[0]) * (ROWS - 1));
    std::memset(text[ROWS - 1], ' ', COLS);
    cur_y = ROWS - 1;
}

void put_char(int c) {
    ensure_cleared();
    if (c == '\n') {
        cur_x = 0;
        if (++cur_y >= ROWS) scroll_up();
    } else if (c == '\r') {
        cur_x = 0;
    } else if (c == '\b') {
        // Steps back without erasing; the cell keeps its character until the next one overwrites
        // it.
        if (cur_x > 0) --cur_x;
    } else {
        text[cur_y][cur_x] = static_cast<char>(c);
        // Wraps at once after the last column, so a newline that follows a full row leaves an
        // empty row.
        if (++cur_x >= COLS) {
            cur_x = 0;
            if (++cur_y >= ROWS) scroll_up();
        }
    }
    machine::screen_changed = true;
}

void plot_text_pixel(int x, int y, void*) {
    if (x >= 0 && x < 640 && y >= 0 && y < ROWS * 8) text_pixels[y][x] = 7;
}

} // namespace

int kbhit() {
    machine::poll();
    return machine::key_waiting() ? 1 : 0;
}

int getch() {
    // pop_key needs a non-empty buffer, and wait_for_key returns only once a key is there.
    if (!machine::key_waiting()) machine::wait_for_key();
    return machine::pop_key();
}

void clrscr() {
    std::memset(text, ' ', sizeof text);
    cleared = true;
    cur_x = cur_y = 0;
    machine::screen_changed = true;
}

void gotoxy(int x, int y) {
    ensure_cleared();
    // x counts from 1 and cur_x from 0: with cur_x at 5, gotoxy(5, same row) moves to cur_x 4.
    // This must be worked out before cur_x changes.
    bool one_left = x == cur_x && y == cur_y + 1;
    if (x >= 1 && x <= COLS) cur_x = x - 1;
    if (y >= 1 && y <= ROWS) cur_y = y - 1;
    // Standard output cannot move the cursor; a move one column left is a backspace.
    if (one_left && machine::settings().video == "headless") std::fputc('\b', stdout);
}

int wherex() {
    return cur_x + 1;
}
int wherey() {
    return cur_y + 1;
}

void console_putch(int c) {
    machine::ensure_started();
    put_char(c & 0xFF);
    if (machine::settings().video == "headless") std::fputc(c & 0xFF, stdout);
}

void console_write(const char* s) {
    for (; *s; ++s)
        console_putch(static_cast<unsigned char>(*s));
    std::fflush(stdout);
}

int console_printf(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 bytes is cut, yet n is the length of the whole text.
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    console_write(buffer);
    return n;
}

namespace machine {
// The frame points into the static text_pixels, so the next call overwrites the picture of an
// earlier frame.
ScreenFrame text_screen_frame() {
    ensure_cleared();
    std::memset(text_pixels, 0, sizeof text_pixels);
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLS; ++c)
            bitmap_font_draw(static_cast<unsigned char>(text[r][c]), c * 8, r * 8, plot_text_pixel,
                             nullptr);
    ScreenFrame f;
    f.width = 640;
    f.height = ROWS * 8;
    f.text_mode = true;
    f.rows = text_pixels[0];
    const int pal[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int k = 0; k < 16; ++k)
        f.palette[k] = pal[k];
    return f;
}
} // namespace machine
