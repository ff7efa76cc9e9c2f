// The unified input and the menu-bar item positions.
#include "shell/getinput.h"

#include <cstdio>
#include <string>

#include "mouse/mousestu.h"
#include "platform/console.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/quiet_poll.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/metrics.h"

// ---- upper menu bar ----
int MOUSE_FILE_1, MOUSE_FILE_2;
int MOUSE_EDIT_1, MOUSE_EDIT_2;
int MOUSE_SYMBOLS_1, MOUSE_SYMBOLS_2;
int MOUSE_VIEW_1, MOUSE_VIEW_2;
int MOUSE_PRINT_1, MOUSE_PRINT_2;
int MOUSE_INFO_1, MOUSE_INFO_2;
int MOUSE_HELP_1, MOUSE_HELP_2;

// ---- lower menu bar ----
int MOUSE_TOP_1, MOUSE_TOP_2;
int MOUSE_BOTTOM_1, MOUSE_BOTTOM_2;
int MOUSE_FAR_LEFT_1, MOUSE_FAR_LEFT_2;
int MOUSE_FAR_RIGHT_1, MOUSE_FAR_RIGHT_2;
int MOUSE_CENTER_1, MOUSE_CENTER_2;
int MOUSE_UP_1, MOUSE_UP_2;
int MOUSE_DOWN_1, MOUSE_DOWN_2;
int MOUSE_LEFT_1, MOUSE_LEFT_2;
int MOUSE_RIGHT_1, MOUSE_RIGHT_2;

int MOUSE_TOP_ROW_OPTIONS[7];
int MOUSE_BOTTOM_ROW_OPTIONS[10];

int SCALE_OPTIONS[7];
int HEIGHT_UP_RATIO, HEIGHT_DOWN_RATIO, WIDTH_UP_RATIO, WIDTH_DOWN_RATIO;

namespace {

// headers.hdr: three status-line labels, seven upper-bar labels, five lower-bar labels.
constexpr int HEADER_PIECES = 15;
// views.hdr: the records read at start-up; the last is read but not measured.
constexpr int VIEW_RECORDS = 7;

// Widths in the small font of the '$'-terminated pieces of headers.hdr; a piece is read
// into banner as the header drawing reads it (at most 99 characters). Pieces the file
// does not hold keep width 0. Returns how many pieces were read.
int read_header_widths(int widths[HEADER_PIECES]) {
    for (int k = 0; k < HEADER_PIECES; ++k)
        widths[k] = 0;
    std::FILE* file = std::fopen(data_file_path("headers.hdr").c_str(), "r");
    if (!file) return 0;
    int pieces = 0;
    for (; pieces < HEADER_PIECES; ++pieces) {
        int n = 0, c = EOF;
        while ((c = std::fgetc(file)) != EOF && c != '$')
            if (n < static_cast<int>(sizeof banner) - 1) banner[n++] = static_cast<char>(c);
        banner[n] = '\0';
        if (c != '$' || n == 0) break;
        widths[pieces] = textwidth(banner);
    }
    std::fclose(file);
    return pieces;
}

// Widths of the labels of the first records of views.hdr ("%s %[^$]%c" each).
int read_view_widths(int widths[VIEW_RECORDS]) {
    for (int k = 0; k < VIEW_RECORDS; ++k)
        widths[k] = 0;
    std::FILE* file = std::fopen(data_file_path("views.hdr").c_str(), "r");
    if (!file) return 0;
    char group[3];
    char label[100];
    char mark = 0;
    int records = 0;
    for (; records < VIEW_RECORDS; ++records) {
        if (std::fscanf(file, "%2s %99[^$]%c", group, label, &mark) != 3 || mark != '$') break;
        widths[records] = textwidth(label);
    }
    std::fclose(file);
    return records;
}

} // namespace

int Compute_menu_positions() {
    const int t2 = text_2_width, t0 = text_0_width;
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);

    int w[HEADER_PIECES];
    const bool headers_ok = read_header_widths(w) == HEADER_PIECES;
    // Pieces 4..10 are the upper bar's labels, 11..15 the lower bar's.
    const int* upper = w + 3;
    const int* lower = w + 10;
    MOUSE_FILE_1 = 10;
    MOUSE_FILE_2 = MOUSE_FILE_1 + upper[0];
    MOUSE_EDIT_1 = MOUSE_FILE_2 + 4 * t2;
    MOUSE_EDIT_2 = MOUSE_EDIT_1 + upper[1];
    MOUSE_SYMBOLS_1 = MOUSE_EDIT_2 + 6 * t2;
    MOUSE_SYMBOLS_2 = MOUSE_SYMBOLS_1 + upper[2];
    MOUSE_VIEW_1 = MOUSE_SYMBOLS_2 + 4 * t2;
    MOUSE_VIEW_2 = MOUSE_VIEW_1 + upper[3];
    MOUSE_PRINT_1 = MOUSE_VIEW_2 + 6 * t2;
    MOUSE_PRINT_2 = MOUSE_PRINT_1 + upper[4];
    MOUSE_INFO_1 = MOUSE_PRINT_2 + 4 * t2;
    MOUSE_INFO_2 = MOUSE_INFO_1 + upper[5];
    MOUSE_HELP_1 = MOUSE_INFO_2 + 4 * t2;
    MOUSE_HELP_2 = MOUSE_HELP_1 + upper[6];

    // The lower bar's first five items start under the upper bar's first five.
    MOUSE_TOP_1 = MOUSE_FILE_1;
    MOUSE_TOP_2 = MOUSE_TOP_1 + lower[0];
    MOUSE_BOTTOM_1 = MOUSE_EDIT_1;
    MOUSE_BOTTOM_2 = MOUSE_BOTTOM_1 + lower[1];
    MOUSE_FAR_LEFT_1 = MOUSE_SYMBOLS_1;
    MOUSE_FAR_LEFT_2 = MOUSE_FAR_LEFT_1 + lower[2];
    MOUSE_FAR_RIGHT_1 = MOUSE_VIEW_1;
    MOUSE_FAR_RIGHT_2 = MOUSE_FAR_RIGHT_1 + lower[3];
    MOUSE_CENTER_1 = MOUSE_PRINT_1;
    MOUSE_CENTER_2 = MOUSE_CENTER_1 + lower[4];

    // The picture view's option line and the places of the scale window's ratios.
    int v[VIEW_RECORDS];
    const bool views_ok = read_view_widths(v) == VIEW_RECORDS;
    SCALE_OPTIONS[0] = MOUSE_FILE_1;
    for (int k = 1; k < 7; ++k)
        SCALE_OPTIONS[k] = SCALE_OPTIONS[k - 1] + v[k - 1];
    HEIGHT_UP_RATIO = SCALE_OPTIONS[1] - 4 * t2;
    HEIGHT_DOWN_RATIO = SCALE_OPTIONS[2] - 6 * t2;
    WIDTH_UP_RATIO = SCALE_OPTIONS[3] - 4 * t2;
    WIDTH_DOWN_RATIO = SCALE_OPTIONS[4] - 6 * t2;

    // The four arrow items, one bitmap-font character each.
    MOUSE_UP_1 = MOUSE_CENTER_2 + 15;
    MOUSE_DOWN_1 = MOUSE_UP_1 + t2 + 15;
    MOUSE_LEFT_1 = MOUSE_DOWN_1 + t2 + 15;
    MOUSE_RIGHT_1 = MOUSE_LEFT_1 + t2 + 15;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    MOUSE_UP_2 = MOUSE_UP_1 + t0;
    MOUSE_DOWN_2 = MOUSE_DOWN_1 + t0;
    MOUSE_LEFT_2 = MOUSE_LEFT_1 + t0;
    MOUSE_RIGHT_2 = MOUSE_RIGHT_1 + t0;

    const int top_row[7] = {MOUSE_FILE_1,  MOUSE_EDIT_1, MOUSE_SYMBOLS_1, MOUSE_VIEW_1,
                            MOUSE_PRINT_1, MOUSE_INFO_1, MOUSE_HELP_1};
    const int bottom_row[10] = {
        MOUSE_FILE_1, MOUSE_EDIT_1, MOUSE_SYMBOLS_1, MOUSE_VIEW_1,  MOUSE_PRINT_1,
        MOUSE_UP_1,   MOUSE_DOWN_1, MOUSE_LEFT_1,    MOUSE_RIGHT_1, 0};
    for (int k = 0; k < 7; ++k)
        MOUSE_TOP_ROW_OPTIONS[k] = top_row[k];
    for (int k = 0; k < 10; ++k)
        MOUSE_BOTTOM_ROW_OPTIONS[k] = bottom_row[k];
    return headers_ok && views_ok ? 0 : 1;
}

namespace {

using input_poll::KEYBOARD_CALLS;
using input_poll::MOUSE_CALLS;

// Nothing new from the driver or the keyboard: the poll's answer without the calls, with
// the button flags as the mouse check leaves them when it finds nothing.
bool mouse_and_keys_quiet() {
    if (!quiet_poll::polls_find_nothing(MOUSE_CALLS + KEYBOARD_CALLS,
                                        quiet_poll::KEYS | quiet_poll::MOUSE))
        return false;
    HIT_LEFT_BUTTON = HIT_RIGHT_BUTTON = LEFT_BUTTON_DOWN = RIGHT_BUTTON_DOWN = 0;
    mouse_flags_up = 0;
    return true;
}

} // namespace

int Poll_devices() {
    if (USING_MOUSE) {
        // Motion gathered short of a step is no news either.
        if (!Mouse_step_due() && mouse_and_keys_quiet()) return 0;
        const int code = Check_mouse();
        if (code != 0) return code;
    }
    if (!kbhit()) return 0;
    int code = getch();
    if (code == 0) code = getch() + EXTENDED_KEY;
    if (code == KEY_ENTER && WHERE_CURSOR == ON_MENU_BARS) code = Marked_item_code(KEY_ALT_E);
    return code;
}
