// The mouse driver's use, the grid cursor picture and the menu-bar marker.
//
// The mouse never shows the driver's own pointer: each poll reads the button release
// counts, the held buttons and the motion counters, and turns them into the same event
// codes as the keyboard. Motion adds up in x_move and y_move until it passes a
// threshold of about one stitch on the screen (11.425 x 8.323 pixels per position unit).
#include "mouse/mousestu.h"

#include <cmath>

#include "grid/3dstuff.h"
#include "grid/findrow.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "platform/stand_in.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/metrics.h"
#include "shell/view_cursor.h"

// ---- settings from the command line ----
unsigned char LEFTIE_MOUSE = 0;
int mouse_movement_x = 1, mouse_movement_y = 1;

// ---- poll state ----
int x_move = 0, y_move = 0;
int HIT_LEFT_BUTTON = 0, HIT_RIGHT_BUTTON = 0;
int LEFT_BUTTON_DOWN = 0, RIGHT_BUTTON_DOWN = 0;
int mouse_flags_up = 0;

// ---- grid cursor picture ----
std::vector<unsigned char> cursor_here;
int prev_x_cursor = 0, prev_y_cursor = 0;

// ---- menu-bar marker ----
std::vector<unsigned char> menu_marker;
int prev_x_menu = 0, prev_y_menu = 0;

namespace {

// Mickeys per step on the grid and in the view window, for a factor of 1.
constexpr float X_STEP_MICKEYS = 11.424988f;
constexpr float Y_STEP_MICKEYS = 8.323395f;

// The driver's vertical position lies this far below the cursor's screen row: the grid
// area starts under the two header rows.
constexpr int DRIVER_ROW_OFFSET = 16;

// Whether the menu-bar marker is on the screen now, so that it is never taken away
// (drawn by exclusive-or) where it is not.
bool marker_shown = false;

void whole_screen_viewport() {
    setviewport(0, 0, max_x_screen, max_y_screen, 1);
}

void grid_area_viewport() {
    setviewport(0, 2 * text_2_height + 1, max_x_screen, max_y_screen - text_0_height - 1, 1);
}

void put_marker(int x, int y) {
    if (!menu_marker.empty()) putimage(x, y, menu_marker.data(), XOR_PUT);
}

// Exclusive-or of the cursor picture at its last place: takes it away, or puts it back.
void toggle_cursor_at_prev() {
    if (!cursor_here.empty()) putimage(prev_x_cursor, prev_y_cursor, cursor_here.data(), XOR_PUT);
}

void driver_on_cursor() {
    if (USING_MOUSE) mouse_set_position(prev_x_cursor, prev_y_cursor + DRIVER_ROW_OFFSET);
}

// Puts the cursor picture with its top-left corner at the projected cursor position.
void put_cursor_at_cursor() {
    float sx = 0.0f, sy = 0.0f;
    calc_3d(cursor_x * 10.0, cursor_y * 10.0, &sx, &sy);
    prev_x_cursor = static_cast<int>(sx);
    prev_y_cursor = static_cast<int>(sy);
    toggle_cursor_at_prev();
    driver_on_cursor();
}

// The cross: a box of background with two diagonals in white, spanning half a
// position unit around the cursor's point, saved as the cursor picture.
void build_cursor_picture() {
    const double x = cursor_x * 10.0, y = cursor_y * 10.0;
    float x1, y1, x2, y2, x3, y3, x4, y4;
    calc_3d(x - 5.0, y + 5.0, &x1, &y1);
    calc_3d(x + 5.0, y - 5.0, &x2, &y2);
    calc_3d(x - 5.0, y - 5.0, &x3, &y3);
    calc_3d(x + 5.0, y + 5.0, &x4, &y4);
    const int left = static_cast<int>(x1), top = static_cast<int>(y1);
    const int right = static_cast<int>(x2), bottom = static_cast<int>(y2);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setfillstyle(SOLID_FILL, 0);
    bar(left, top, right, bottom);
    setcolor(15);
    moveto(left, top);
    lineto(right, bottom);
    moveto(static_cast<int>(x3), static_cast<int>(y3));
    lineto(static_cast<int>(x4), static_cast<int>(y4));
    cursor_here.assign(imagesize(left, top, right, bottom), 0);
    getimage(left, top, right, bottom, cursor_here.data());
}

struct Steps {
    bool horizontal, vertical;
};

// Which axes have moved far enough for a step with these factors.
Steps steps_for(int x_factor, int y_factor) {
    return {std::fabs(static_cast<float>(x_move)) > X_STEP_MICKEYS * static_cast<float>(x_factor),
            std::fabs(static_cast<float>(y_move)) > Y_STEP_MICKEYS * static_cast<float>(y_factor)};
}

// Reads the two buttons' release counts and, when the right button was not released,
// the held state; a left-handed mouse swaps the meanings.
void read_buttons() {
    int releases = 0, state = 0;
    mouse_release_data(0, &releases, &state);
    if (releases) (LEFTIE_MOUSE ? HIT_RIGHT_BUTTON : HIT_LEFT_BUTTON) = 1;
    mouse_release_data(1, &releases, &state);
    if (releases) {
        (LEFTIE_MOUSE ? HIT_LEFT_BUTTON : HIT_RIGHT_BUTTON) = 1;
    } else if (state == 1) {
        (LEFTIE_MOUSE ? RIGHT_BUTTON_DOWN : LEFT_BUTTON_DOWN) = 1;
    } else if (state == 2) {
        (LEFTIE_MOUSE ? LEFT_BUTTON_DOWN : RIGHT_BUTTON_DOWN) = 1;
    }
    mouse_flags_up = HIT_LEFT_BUTTON | HIT_RIGHT_BUTTON | LEFT_BUTTON_DOWN | RIGHT_BUTTON_DOWN;
}

// The menu bars: a left click picks the marked item; steps move the marker.
int poll_on_bars(Steps s) {
    if (HIT_LEFT_BUTTON) {
        x_move = y_move = 0;
        return Marked_item_code(EV_EDIT_CLICKED);
    }
    int result = 0;
    if (s.horizontal) {
        result = x_move > 0 ? KEY_RIGHT : KEY_LEFT;
        x_move = 0;
    }
    if (s.vertical) {
        if (y_move > 0) {
            if (Menu_y == 0) {
                result = KEY_DOWN;
            } else {
                Reset_Menu_options();
                result = 0;
                x_move = 0;
            }
        } else {
            result = KEY_UP;
        }
        y_move = 0;
    }
    return result;
}

// A box menu or the view window: plain steps, the view window's in its own codes.
int poll_in_window(Steps s) {
    int result = 0;
    if (s.horizontal) {
        result = x_move > 0 ? KEY_RIGHT : KEY_LEFT;
        x_move = 0;
    }
    if (s.vertical) {
        result = y_move > 0 ? KEY_DOWN : KEY_UP;
        y_move = 0;
    }
    if (WHERE_CURSOR == IN_PICTURE_VIEW) {
        switch (result) {
        case KEY_UP:
            result = KEY_PGUP;
            break;
        case KEY_DOWN:
            result = KEY_PGDN;
            break;
        case KEY_LEFT:
            result = KEY_CTRL_L;
            break;
        case KEY_RIGHT:
            result = KEY_CTRL_R;
            break;
        default:
            break;
        }
    }
    return result;
}

// The chart grid: steps within the visible range, drag codes while a button is held.
int poll_on_grid(Steps s) {
    int result = 0;
    if (s.horizontal) {
        if (x_move > 0)
            result = cursor_x == static_cast<float>(max_x_position) ? 0 : KEY_RIGHT;
        else
            result = cursor_x == static_cast<float>(min_x_position) ? 0 : KEY_LEFT;
        x_move = 0;
    }
    if (s.vertical) {
        if (y_move > 0)
            result = cursor_y == static_cast<float>(min_y_position) ? 0 : KEY_DOWN;
        else
            result = cursor_y == static_cast<float>(max_y_position) ? 0 : KEY_UP;
        y_move = 0;
    }
    if (LEFT_BUTTON_DOWN || RIGHT_BUTTON_DOWN) {
        const bool placing = LEFT_BUTTON_DOWN;
        switch (result) {
        case KEY_RIGHT:
            result = placing ? EV_PLACE_RIGHT : EV_ERASE_RIGHT;
            break;
        case KEY_LEFT:
            result = placing ? EV_PLACE_LEFT : EV_ERASE_LEFT;
            break;
        case KEY_UP:
            result = placing ? EV_PLACE_UP : EV_ERASE_UP;
            break;
        case KEY_DOWN:
            result = placing ? EV_PLACE_DOWN : EV_ERASE_DOWN;
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace

void mouse_status(int LEFTIE, int mouse_vert, int mouse_horz) {
    if (mouse_reset()) {
        USING_MOUSE = 1;
        LEFTIE_MOUSE = static_cast<unsigned char>(LEFTIE);
        mouse_movement_x = mouse_horz;
        mouse_movement_y = mouse_vert;
    } else {
        USING_MOUSE = 0;
    }
    // The marker: a white box one small-font character wide and high, followed by an
    // empty area of the same width.
    setfillstyle(SOLID_FILL, 15);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    bar(0, 0, text_2_width, text_2_height);
    menu_marker.assign(imagesize(0, 0, 2 * text_2_width, text_2_height), 0);
    getimage(0, 0, 2 * text_2_width, text_2_height, menu_marker.data());
    marker_shown = false;
    cleardevice();
}

void set_mouse(int RESET_CURSOR) {
    if (auto f = stand_in<&set_mouse>) return f(RESET_CURSOR);
    switch (RESET_CURSOR) {
    case 1:
        toggle_cursor_at_prev();
        put_cursor_at_cursor();
        break;
    case 2:
        toggle_cursor_at_prev();
        break;
    case 3:
        build_cursor_picture();
        break;
    case 4:
        driver_on_cursor();
        break;
    case 5:
        put_cursor_at_cursor();
        break;
    default:
        break;
    }
}

void Undo_cursor_here() {
    cursor_here.clear();
    cursor_here.shrink_to_fit();
}

namespace {
Steps steps_here() {
    const bool doubled = WHERE_CURSOR == ON_MENU_BARS || WHERE_CURSOR == IN_BOX_MENU;
    const int factor = doubled ? 2 : 1;
    return steps_for(factor * mouse_movement_x, factor * mouse_movement_y);
}
} // namespace

bool Mouse_step_due() {
    const Steps s = steps_here();
    return s.horizontal || s.vertical;
}

int Check_mouse() {
    HIT_LEFT_BUTTON = HIT_RIGHT_BUTTON = LEFT_BUTTON_DOWN = RIGHT_BUTTON_DOWN = 0;
    read_buttons();
    int dx = 0, dy = 0;
    mouse_motion(&dx, &dy);
    x_move += dx;
    y_move += dy;
    int pointer_x = 0, pointer_y = 0, buttons = 0;
    mouse_get_position(&pointer_x, &pointer_y, &buttons);

    const Steps s = steps_here();

    // Leaving the grid upward: the cursor goes onto the lower bar, under the pointer.
    if (WHERE_CURSOR == ON_GRID && s.vertical && y_move < 0 &&
        (cursor_y == static_cast<float>(max_y_position) || cursor_y == static_cast<float>(TOP))) {
        Menu_y = BOTTOM_ROW;
        Menu_x = Lower_bar_item_at(pointer_x);
        Set_Menu_options();
        x_move = y_move = 0;
        return EV_ONTO_LOWER_BAR;
    }

    int result = 0;
    switch (WHERE_CURSOR) {
    case ON_MENU_BARS:
        return poll_on_bars(s);
    case IN_PICTURE_VIEW:
    case IN_BOX_MENU:
        result = poll_in_window(s);
        break;
    case ON_GRID:
        result = poll_on_grid(s);
        break;
    default:
        break;
    }
    // A click in the same poll wins over any step.
    if (HIT_LEFT_BUTTON) result = KEY_ENTER;
    if (HIT_RIGHT_BUTTON) result = KEY_DEL;
    return result;
}

void Set_Menu_options() {
    whole_screen_viewport();
    const int x = Menu_y == 0 ? MOUSE_TOP_ROW_OPTIONS[Menu_x < 0 || Menu_x > 6 ? 0 : Menu_x]
                              : MOUSE_BOTTOM_ROW_OPTIONS[Menu_x < 0 || Menu_x > 8 ? 0 : Menu_x];
    if (WHERE_CURSOR == ON_GRID) {
        WHERE_CURSOR = ON_MENU_BARS;
        put_marker(x, Menu_y);
        marker_shown = true;
    } else if (x != prev_x_menu || Menu_y != prev_y_menu) {
        if (marker_shown) put_marker(prev_x_menu, prev_y_menu);
        put_marker(x, Menu_y);
        marker_shown = true;
    }
    prev_x_menu = x;
    prev_y_menu = Menu_y;
    if (USING_MOUSE) mouse_set_position(prev_x_menu, prev_y_menu);
    grid_area_viewport();
}

void Reset_Menu_options() {
    whole_screen_viewport();
    if (marker_shown) put_marker(prev_x_menu, prev_y_menu);
    marker_shown = false;
    WHERE_CURSOR = ON_GRID;
    driver_on_cursor();
    grid_area_viewport();
}

void Set_Scale_options(int this_option, int prev_option) {
    setactivepage(0);
    whole_screen_viewport();
    if (prev_option >= 0 && prev_option < 7) put_marker(SCALE_OPTIONS[prev_option], 0);
    if (this_option >= 0 && this_option < 7) put_marker(SCALE_OPTIONS[this_option], 0);
}

int Lower_bar_item_at(int x) {
    if (x >= MOUSE_RIGHT_1) return 8;
    if (x >= MOUSE_LEFT_1) return 7;
    if (x >= MOUSE_DOWN_1) return 6;
    if (x >= MOUSE_UP_1) return 5;
    if (x >= MOUSE_CENTER_1) return 4;
    if (x >= MOUSE_FAR_RIGHT_1) return 3;
    if (x >= MOUSE_FAR_LEFT_1) return 2;
    if (x >= MOUSE_BOTTOM_1) return 1;
    return 0;
}

int Marked_item_code(int edit_code) {
    struct Item {
        const int* left;
        int code;
    };
    // In the order the items are compared: every match replaces the code, so with
    // equal positions the last match counts.
    static const Item upper[] = {{&MOUSE_FILE_1, KEY_ALT_F},    {&MOUSE_EDIT_1, 0},
                                 {&MOUSE_SYMBOLS_1, KEY_ALT_S}, {&MOUSE_VIEW_1, KEY_ALT_V},
                                 {&MOUSE_PRINT_1, KEY_ALT_P},   {&MOUSE_INFO_1, KEY_ALT_I},
                                 {&MOUSE_HELP_1, KEY_ALT_H}};
    static const Item lower[] = {{&MOUSE_TOP_1, KEY_CTRL_PGUP},
                                 {&MOUSE_BOTTOM_1, KEY_CTRL_PGDN},
                                 {&MOUSE_FAR_LEFT_1, KEY_CTRL_HOME},
                                 {&MOUSE_FAR_RIGHT_1, KEY_CTRL_END},
                                 {&MOUSE_CENTER_1, 'c'},
                                 {&MOUSE_UP_1, EV_SCROLL_UP},
                                 {&MOUSE_DOWN_1, EV_SCROLL_DOWN},
                                 {&MOUSE_RIGHT_1, EV_SCROLL_RIGHT},
                                 {&MOUSE_LEFT_1, EV_SCROLL_LEFT}};
    int code = KEY_ENTER;
    if (Menu_y == 0) {
        if (Menu_x < 0 || Menu_x > 6) return code;
        const int x = MOUSE_TOP_ROW_OPTIONS[Menu_x];
        for (const Item& item : upper)
            if (*item.left == x) code = item.code == 0 ? edit_code : item.code;
    } else {
        if (Menu_x < 0 || Menu_x > 8) return code;
        const int x = MOUSE_BOTTOM_ROW_OPTIONS[Menu_x];
        for (const Item& item : lower)
            if (*item.left == x) code = item.code;
    }
    return code;
}
