// The box of the picture view: the part of the chart that the grid view shows, moved
// over the canvas to jump the grid view there (mode 10) or to mark the print area
// (mode 20).
#include "grid/viewbox.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "grid/findrow.h"
#include "grid/viewit.h"
#include "menus/domenu.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/metrics.h"
#include "shell/view_cursor.h"

int corners[4][4] = {};
int delta_left_right = 0, delta_up_down = 0;
int print_corners[4] = {};

namespace {

// The last display start whose 350 rows still lie in video memory, in whole steps.
constexpr unsigned int LAST_DISPLAY_START = 36800;

// Canvas x of the column holding horizontal position p, and canvas y of the row holding
// vertical position q, in the current drawing window.
int canvas_x(int p) {
    return (col_of(p) - start_drawing_i) * Vertical_step_size;
}
int canvas_y(int q) {
    return (row_of(q) - start_drawing_j) * Horizontal_step_size + text_2_height + 1;
}

// The grid view's visible range as a box in the current drawing window.
void place_visible_range(int box[4]) {
    box[BOX_BOTTOM] = canvas_y(min_y_position);
    box[BOX_TOP] = canvas_y(max_y_position);
    box[BOX_LEFT] = canvas_x(min_x_position);
    box[BOX_RIGHT] = canvas_x(max_x_position);
}

void copy_box(int to[4], const int from[4]) {
    std::memcpy(to, from, 4 * sizeof(int));
}

// One box by exclusive-or in colour 15, clamped to the canvas; every pixel of its
// outline is written once, so the corners show too.
void draw_one_box(const int box[4]) {
    const int left = std::max(box[BOX_LEFT], 0);
    const int right = std::min(box[BOX_RIGHT], static_cast<int>(max_x_screen));
    const int top = std::max(box[BOX_TOP], text_2_height + 1);
    const int bottom = std::min(box[BOX_BOTTOM], CANVAS_LAST_ROW);
    if (left > right || top > bottom) return;
    const int color = 15 | XOR_COLOR;
    for (int x = left; x <= right; ++x) {
        Plot_point(x, top, color);
        if (bottom != top) Plot_point(x, bottom, color);
    }
    for (int y = top + 1; y < bottom; ++y) {
        Plot_point(right, y, color);
        if (left != right) Plot_point(left, y, color);
    }
}

// After the drawing window moved, the box keeps its place on the chart.
void follow_window(const Drawing_window& before) {
    const int dx = (start_drawing_i - before.start_i) * Vertical_step_size;
    const int dy = (start_drawing_j - before.start_j) * Horizontal_step_size;
    corners[1][BOX_LEFT] -= dx;
    corners[1][BOX_RIGHT] -= dx;
    corners[1][BOX_TOP] -= dy;
    corners[1][BOX_BOTTOM] -= dy;
}

// Scrolls the canvas so that the box stays on view.
void keep_box_on_view() {
    const int* box = corners[1];
    while (box[BOX_BOTTOM] > visible_bottom && scroll_amount < LAST_DISPLAY_START) {
        scroll_amount += SCROLL_STEP;
        Scroll_memory();
        visible_bottom += 10;
        visible_top += 10;
    }
    while (box[BOX_TOP] < visible_top && scroll_amount > 0) {
        scroll_amount -= SCROLL_STEP;
        Scroll_memory();
        visible_bottom -= 10;
        visible_top -= 10;
    }
}

enum class Direction { NONE, LEFT, RIGHT, UP, DOWN };

Direction direction_of(int key) {
    if (view_keys::goes_left(key)) return Direction::LEFT;
    if (view_keys::goes_right(key)) return Direction::RIGHT;
    if (view_keys::goes_up(key)) return Direction::UP;
    if (view_keys::goes_down(key)) return Direction::DOWN;
    return Direction::NONE;
}

// The step of a key in position units.
int step_of(int key) {
    const int V = Vertical_step_size, H = Horizontal_step_size;
    switch (key) {
    case KEY_CTRL_L:
    case KEY_CTRL_R:
        return 10 * V;
    case KEY_LEFT:
    case KEY_RIGHT:
        return V;
    case KEY_UP:
    case KEY_DOWN:
        return H;
    case KEY_PGUP:
    case KEY_PGDN:
        return 10 * H;
    case KEY_CTRL_HOME:
        return min_x_position + delta_left_right - LEFT;
    case KEY_CTRL_END:
        return RIGHT - (max_x_position + delta_left_right);
    case KEY_CTRL_PGUP:
        return TOP - (max_y_position + delta_up_down);
    case KEY_CTRL_PGDN:
        return min_y_position + delta_up_down - BOTTOM;
    default:
        return 0;
    }
}

struct Move {
    int boxes = 0;  // what Draw_box draws afterwards
    int window = 0; // result of a window move
    bool window_moved = false;
};

// One direction of a box move: the box's sides ahead and behind, and which way positions
// and canvas pixels go.
struct Box_way {
    int lead, trail;  // box sides; a side's move_what is its index + 1
    int sign;         // positions: +1 right or up, -1 left or down
    int canvas_sign;  // canvas pixels: +1 right or down, -1 left or up
    int& delta;       // delta_left_right or delta_up_down
    int lead_pos;     // the visible range's position of the side ahead
    int trail_pos;    // and of the side behind
    int limit;        // the picture's edge ahead, which the side ahead may pass by 10
    bool limit_after; // whether the edge test looks at the side after the step (left)
};

Box_way box_way(Direction dir) {
    const int min_x = min_x_position, max_x = max_x_position;
    const int min_y = min_y_position, max_y = max_y_position;
    switch (dir) {
    case Direction::LEFT:
        return {BOX_LEFT, BOX_RIGHT, -1, -1, delta_left_right, min_x, max_x, LEFT, true};
    case Direction::RIGHT:
        return {BOX_RIGHT, BOX_LEFT, +1, +1, delta_left_right, max_x, min_x, RIGHT, false};
    case Direction::UP:
        return {BOX_TOP, BOX_BOTTOM, +1, -1, delta_up_down, max_y, min_y, TOP, false};
    case Direction::DOWN:
    default:
        return {BOX_BOTTOM, BOX_TOP, -1, +1, delta_up_down, min_y, max_y, BOTTOM, false};
    }
}

// Whether position a lies short of position b in the way's direction.
bool short_of(const Box_way& w, int a, int b) {
    return w.sign > 0 ? a < b : a > b;
}

// Whether a step of s may be made: the side ahead keeps within 10 of the picture's edge,
// and a side moved alone does not cross the other.
bool step_allowed(const Box_way& w, bool moves_lead, bool moves_trail, int s) {
    if (moves_lead) {
        const int lead = w.lead_pos + w.delta + (w.limit_after ? w.sign * s : 0);
        return short_of(w, lead, w.limit + w.sign * 10);
    }
    if (moves_trail) return short_of(w, w.trail_pos + w.delta + w.sign * s, w.lead_pos);
    return true;
}

// When the box leaves the canvas the drawing window moves on by 10 stitches past the
// box. The result of the window's redraw, or nothing when the box is still on the canvas.
std::optional<int> follow_box(Direction dir, int for_what) {
    const int* box = corners[1];
    const int dlr = delta_left_right, dud = delta_up_down;
    switch (dir) {
    case Direction::LEFT:
        if (box[BOX_LEFT] >= 0) return std::nullopt;
        return Calculate_new_drawing(2, col_of(max_x_position + dlr) + 10, for_what);
    case Direction::RIGHT:
        if (box[BOX_RIGHT] <= max_x_screen) return std::nullopt;
        return Calculate_new_drawing(1, col_of(min_x_position + dlr) - 10, for_what);
    case Direction::UP:
        if (box[BOX_TOP] >= 0) return std::nullopt;
        return Calculate_new_drawing(4, row_of(max_y_position + dud) + 10, for_what);
    case Direction::DOWN:
        if (box[BOX_BOTTOM] <= CANVAS_LAST_ROW) return std::nullopt;
        return Calculate_new_drawing(3, row_of(min_y_position + dud) - 10, for_what);
    case Direction::NONE:
        break;
    }
    return std::nullopt;
}

// One key of the box loop: moves the box or the side move_what by the key's step when
// the limits allow it, and the drawing window when the box leaves the canvas.
Move move_box(int key, int for_what, int move_what) {
    Move result;
    const Direction dir = direction_of(key);
    if (dir == Direction::NONE) return result;
    int s = step_of(key);
    const Box_way w = box_way(dir);
    const bool whole = move_what == 7;
    const bool moves_lead = whole || move_what == w.lead + 1;
    const bool moves_trail = whole || move_what == w.trail + 1;
    const Drawing_window before = current_window();

    const bool allowed = step_allowed(w, moves_lead, moves_trail, s);
    if (!allowed) s = 0;
    if (allowed && (moves_lead || moves_trail)) result.boxes = 2;

    int* box = corners[1];
    if (moves_lead) box[w.lead] += w.canvas_sign * s;
    if (moves_trail) box[w.trail] += w.canvas_sign * s;
    w.delta += w.sign * s;
    if (const std::optional<int> window = follow_box(dir, for_what)) {
        result.window = *window;
        result.window_moved = true;
    }
    if (result.window_moved) {
        result.boxes = result.window + 1;
        follow_window(before);
    }
    return result;
}

// Where a box move began, to go back there on Esc.
struct Box_start {
    int box[4];
    Drawing_window window;
    int delta_left_right, delta_up_down;
};

// Esc or Delete: the box, the drawing window and the deltas go back to where this move
// began. 0, or -1 when the redraw of the window was stopped.
int cancel_move(const Box_start& start, int for_what) {
    copy_box(corners[1], start.box);
    int result = 0;
    if (current_window() == start.window) {
        Draw_box(2);
        scroll_amount = 0;
        Scroll_memory();
    } else {
        set_window(start.window);
        result = Show_new_size(0, 0, 0, for_what);
        if (result != -1) Draw_box(1);
    }
    copy_box(corners[0], corners[1]);
    delta_left_right = start.delta_left_right;
    delta_up_down = start.delta_up_down;
    reset_visible_rows();
    return result;
}

} // namespace

void Set_up_box(int for_what) {
    int* box = corners[0];
    place_visible_range(box);
    delta_up_down = delta_left_right = 0;
    if (box[BOX_RIGHT] > max_x_screen) {
        Calculate_new_drawing(0, col_of(min_x_position) - 10, for_what);
        place_visible_range(box);
    }
    if (box[BOX_TOP] > max_y_screen) {
        Calculate_new_drawing(5, row_of(max_y_position) - 10, for_what);
        place_visible_range(box);
    }
    copy_box(corners[1], box);
    copy_box(corners[3], box);
    std::fill(std::begin(print_corners), std::end(print_corners), 0);
    PRINT_TOP = max_y_position;
    PRINT_BOTTOM = min_y_position;
    PRINT_LEFT = min_x_position;
    PRINT_RIGHT = max_x_position;
}

void Draw_box(char a) {
    if (a == 2) draw_one_box(corners[0]);
    if (a == 1 || a == 2) draw_one_box(corners[1]);
}

int Scroll_box(int for_what, int move_what) {
    Box_start start{};
    copy_box(start.box, corners[1]);
    start.window = current_window();
    start.delta_left_right = delta_left_right;
    start.delta_up_down = delta_up_down;
    copy_box(corners[0], corners[1]);
    for (;;) {
        const int key = Get_input();
        if (key == KEY_ENTER) break;
        if (view_keys::cancels(key)) return cancel_move(start, for_what);
        copy_box(corners[0], corners[1]);
        const Move move = move_box(key, for_what, move_what);
        if (move.window == -1) return -1;
        Draw_box(static_cast<char>(move.boxes));
        copy_box(corners[0], corners[1]);
        keep_box_on_view();
    }
    copy_box(corners[0], corners[1]);
    if (scroll_amount > 0) {
        scroll_amount = 0;
        Scroll_memory();
    }
    reset_visible_rows();
    return 0;
}

int Box_option(int menu_option, int for_what) {
    switch (menu_option) {
    case 10:
        return Scroll_box(for_what, 7);
    case 11: {
        Draw_box(1);
        const int keep_going = Scroll_image(0, 0, 0, for_what);
        if (keep_going != -1) Draw_box(1);
        return keep_going;
    }
    case 12:
        cursor_x += static_cast<float>(delta_left_right);
        center_x += static_cast<float>(delta_left_right);
        cursor_y += static_cast<float>(delta_up_down);
        center_y += static_cast<float>(delta_up_down);
        mx += static_cast<float>(10 * delta_left_right);
        my -= static_cast<float>(10 * delta_up_down);
        return 2;
    case 20: {
        delta_left_right = delta_up_down = 0;
        const int keep_going = Scroll_box(for_what, 7);
        print_corners[BOX_BOTTOM] += delta_up_down;
        print_corners[BOX_TOP] += delta_up_down;
        print_corners[BOX_LEFT] += delta_left_right;
        print_corners[BOX_RIGHT] += delta_left_right;
        return keep_going;
    }
    case 21: {
        const int side = Do_menu(18);
        WHERE_CURSOR = IN_PICTURE_VIEW;
        if (side < 1 || side > 4) return 0;
        delta_left_right = delta_up_down = 0;
        const int keep_going = Scroll_box(for_what, side);
        if (keep_going == 0)
            print_corners[side - 1] += side <= 2 ? delta_up_down : delta_left_right;
        return keep_going;
    }
    case 22:
        PRINT_TOP += print_corners[BOX_TOP];
        PRINT_BOTTOM += print_corners[BOX_BOTTOM];
        PRINT_LEFT += print_corners[BOX_LEFT];
        PRINT_RIGHT += print_corners[BOX_RIGHT];
        return 2;
    default:
        return 0;
    }
}
