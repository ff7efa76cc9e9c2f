// The unified input: one stream of event codes from the mouse and the keyboard, and the
// pixel positions of the menu-bar items and of the picture view's option labels, which
// are measured at start-up from the label files.
#pragma once

#include "mouse/mousestu.h"
#include "platform/quiet_poll.h"
#include "shell/flags.h"

// ---- upper menu bar: left and right pixel columns of the items ----
extern int MOUSE_FILE_1, MOUSE_FILE_2;
extern int MOUSE_EDIT_1, MOUSE_EDIT_2;
extern int MOUSE_SYMBOLS_1, MOUSE_SYMBOLS_2;
extern int MOUSE_VIEW_1, MOUSE_VIEW_2;
extern int MOUSE_PRINT_1, MOUSE_PRINT_2;
extern int MOUSE_INFO_1, MOUSE_INFO_2;
extern int MOUSE_HELP_1, MOUSE_HELP_2;

// ---- lower menu bar ----
extern int MOUSE_TOP_1, MOUSE_TOP_2;
extern int MOUSE_BOTTOM_1, MOUSE_BOTTOM_2;
extern int MOUSE_FAR_LEFT_1, MOUSE_FAR_LEFT_2;
extern int MOUSE_FAR_RIGHT_1, MOUSE_FAR_RIGHT_2;
extern int MOUSE_CENTER_1, MOUSE_CENTER_2;
extern int MOUSE_UP_1, MOUSE_UP_2;
extern int MOUSE_DOWN_1, MOUSE_DOWN_2;
extern int MOUSE_LEFT_1, MOUSE_LEFT_2;
extern int MOUSE_RIGHT_1, MOUSE_RIGHT_2;

// ---- left positions of the items by index ----
extern int MOUSE_TOP_ROW_OPTIONS[7];     // File .. Help
extern int MOUSE_BOTTOM_ROW_OPTIONS[10]; // Top .. Center, Up, Down, Left, Right (last unused)

// ---- option line of the picture view ----
extern int SCALE_OPTIONS[7];
extern int HEIGHT_UP_RATIO, HEIGHT_DOWN_RATIO, WIDTH_UP_RATIO, WIDTH_DOWN_RATIO;

// ---- operations ----
// Measures the item labels of headers.hdr and views.hdr in the small font and sets every
// position above. Called once by start-up, after the text metrics are known; leaves the
// bitmap font selected. Returns 0, or non-zero when a label file could not be read (the
// positions then stay as far as they got).
int Compute_menu_positions();
// The driver calls of one poll: the mouse's two release reads, its motion and its
// position, then the keyboard's kbhit.
namespace input_poll {
constexpr int MOUSE_CALLS = 4;
constexpr int KEYBOARD_CALLS = 1;
} // namespace input_poll

// The poll through the driver calls, for when the quick answer of Get_input does not hold.
int Poll_devices();

// One event code, 0 when nothing is waiting. Never waits. A mouse event wins over a
// waiting key; Enter on a marked menu-bar item becomes that item's code. The quiet poll
// is answered here, inline, since the views poll before every stitch they draw.
inline int Get_input() {
    using input_poll::KEYBOARD_CALLS;
    using input_poll::MOUSE_CALLS;
    if (USING_MOUSE) {
        // No motion gathered and no button flag to take down: the flags stay as they are.
        if ((x_move | y_move | mouse_flags_up) == 0 &&
            quiet_poll::polls_find_nothing(MOUSE_CALLS + KEYBOARD_CALLS,
                                           quiet_poll::KEYS | quiet_poll::MOUSE))
            return 0;
    } else if (quiet_poll::polls_find_nothing(KEYBOARD_CALLS, quiet_poll::KEYS)) {
        return 0;
    }
    return Poll_devices();
}
