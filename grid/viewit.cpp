// The picture view: the chart shown small on the tall canvas with its option line, the
// movable box and the print area, and the scale and resize windows.
#include "grid/viewit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "chart/stitches.h"
#include "edit/undo.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/viewbox.h"
#include "grid/viewscale.h"
#include "menus/help.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "platform/stand_in.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/metrics.h"

unsigned int scroll_amount = 0;
int visible_top = 0, visible_bottom = 0;
int start_drawing_i = 0, end_drawing_i = 0, start_drawing_j = 0, end_drawing_j = 0;
unsigned int scu = 0, scd = 0, sru = 0, srd = 0;

namespace {

// The canvas row on which the picture starts, below the option line.
int picture_top() {
    return text_2_height + 1;
}

// Canvas rows that the pages hold (the limit of a drawing window without scrolling it).
int page_rows() {
    return max_y_screen * (MAX_ACTIVE_PAGE + 1);
}

// Clears every page and the video memory beyond them, so that no earlier drawing shows
// when the display start is moved down; page 0 is left active and on view.
void clear_canvas() {
    setviewport(0, 0, max_x_screen, max_y_screen, 0);
    for (int page = 0; page <= MAX_ACTIVE_PAGE; ++page) {
        setactivepage(page);
        cleardevice();
    }
    for (int y = (MAX_ACTIVE_PAGE + 1) * (max_y_screen + 1); y <= VIDEO_LAST_ROW; ++y)
        for (int x = 0; x <= max_x_screen; ++x)
            Plot_point(x, y, 0);
    setactivepage(0);
    scroll_amount = 0;
    Scroll_memory();
}

// One record of views.hdr: a group number word, blanks, the label up to "$".
bool read_view_record(std::FILE* file, int* group, char (&label)[100]) {
    char word[3] = {};
    char end = 0;
    if (std::fscanf(file, "%2s %99[^$]%c", word, label, &end) != 3) return false;
    // A label longer than the buffer: the rest of it up to its "$" is passed over.
    while (end != '$') {
        int c = std::fgetc(file);
        if (c == EOF) return false;
        end = static_cast<char>(c);
    }
    *group = std::atoi(word);
    return true;
}

// The option line of mode: the labels of its group in views.hdr at SCALE_OPTIONS.
void draw_option_line(int mode) {
    setcolor(15);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    std::FILE* file = std::fopen(data_file_path("views.hdr").c_str(), "r");
    if (file == nullptr) {
        Error_message(35, 1);
        return;
    }
    int shown = 0;
    for (;;) {
        int group = 0;
        char label[100] = {};
        if (!read_view_record(file, &group, label)) {
            std::fclose(file);
            Error_message(36, 1);
            return;
        }
        if (group != mode) {
            if (shown > 0) break;
            continue;
        }
        if (shown < 7) outtextxy(SCALE_OPTIONS[shown], 0, label);
        ++shown;
    }
    std::fclose(file);
}

// Grid row k of the chart, or nullptr for a row outside the grid (the drawing window may
// reach past the picture's last row); such rows, and columns outside the grid, are drawn
// as empty stitches.
const unsigned char* grid_row(int k) {
    if (k < 0 || k >= GRID_ROWS) return nullptr;
    Find_row(k);
    return this_row;
}

int stitch_color(const unsigned char* row, int m) {
    if (row == nullptr || m < 0 || m >= GRID_COLS) return 0;
    return symbol_table[row[m]].symbol_color & 0x0F;
}

// The stitches first..last of a canvas row, each nx pixels wide from pixel x on, in
// the colours of row's stitches (or all empty, without a row): a poll for Esc before
// every stitch. The next pixel column, or -1 when the user cancelled. Made once for each
// kind of stretch, so that the loop of the common one (stitches one pixel wide, inside
// the grid) holds no test but the poll's.
template <bool with_row, bool one_pixel>
int draw_stitches(const unsigned char* row, int first, int last, int x, int y, int nx) {
    if constexpr (one_pixel) {
        // Stitch m is drawn at pixel x = m - shift: x alone steps through the stretch.
        const int shift = first - x;
        for (const int end = x + (last - first + 1); x < end; ++x) {
            const int key = Get_input();
            if (key != 0 && view_keys::cancels(key)) return -1;
            Plot_point(x, y, with_row ? symbol_table[row[x + shift]].symbol_color & 0x0F : 0);
        }
        return x;
    }
    for (int m = first; m <= last; ++m) {
        const int key = Get_input();
        if (key != 0 && view_keys::cancels(key)) return -1;
        const int c = with_row ? symbol_table[row[m]].symbol_color & 0x0F : 0;
        for (const int end = x + nx; x < end; ++x)
            Plot_point(x, y, c);
    }
    return x;
}

template <bool with_row>
int draw_stitches(const unsigned char* row, int first, int last, int x, int y, int nx) {
    return nx == 1 ? draw_stitches<with_row, true>(row, first, last, x, y, nx)
                   : draw_stitches<with_row, false>(row, first, last, x, y, nx);
}

// One canvas row of the drawing window's stitches, each nx pixels wide, as the general
// loop of Show_new_size draws it when no column is added, dropped or skipped: a poll for
// Esc before every stitch. -1 when the user cancelled.
int draw_plain_row(const unsigned char* row, int y, int nx) {
    // Stitches outside the grid, or of a row outside it, are empty: the window is drawn
    // as the stretch before the grid's columns, the stretch inside them and the one after.
    const int first = start_drawing_i, last = end_drawing_i;
    const int in_first = row == nullptr ? last + 1 : std::max(first, 0);
    const int in_last = row == nullptr ? last : std::min(last, GRID_COLS - 1);
    int x = 0;
    if ((x = draw_stitches<false>(nullptr, first, std::min(last, in_first - 1), x, y, nx)) < 0 ||
        (x = draw_stitches<true>(row, in_first, in_last, x, y, nx)) < 0 ||
        (x = draw_stitches<false>(nullptr, std::max(first, in_last + 1), last, x, y, nx)) < 0)
        return -1;
    return 0;
}

// The stitches beyond the full crosses over a canvas drawn stitch for stitch (nx by ny
// pixels each, no column or row added or dropped), as well as whole stitches can show
// them: an empty stitch with part stitches takes their colour, and the stitches a
// backstitch line runs along, and those a knot or bead sits in, take the thread's.
void overlay_extras(int nx, int ny) {
    const chart::Stitch_extras& e = stitch_extras;
    if (e.parts.empty() && e.lines.empty() && e.knots.empty()) return;
    const Grid_extent chart_at = Snapshot_extent();
    const int top = picture_top();
    const auto fill = [&](int i, int j, int symbol) {
        if (i < start_drawing_i || i > end_drawing_i || j < start_drawing_j || j > end_drawing_j)
            return;
        const int c = symbol_table[symbol].symbol_color & 0x0F;
        const int x0 = (i - start_drawing_i) * nx, y0 = top + (j - start_drawing_j) * ny;
        for (int y = y0; y < y0 + ny && y <= VIDEO_LAST_ROW; ++y)
            for (int x = x0; x < x0 + nx && x < 640; ++x)
                Plot_point(x, y, c);
    };
    // A lattice point (half stitches from the chart's corner) to the stitch it lies in,
    // the one below and right of a corner.
    const auto point = [&](int hx, int hy, int symbol) {
        fill(chart_at.first_i + std::min(hx / 2, chart_at.last_i - chart_at.first_i),
             chart_at.first_j + std::min(hy / 2, chart_at.last_j - chart_at.first_j), symbol);
    };
    for (const chart::Part_stitch& p : e.parts) {
        const int i = chart_at.first_i + p.x, j = chart_at.first_j + p.y;
        if (j >= 0 && j < GRID_ROWS && i >= 0 && i < GRID_COLS && grid_row(j)[i] == 0)
            fill(i, j, p.symbol);
    }
    for (const chart::Backstitch& l : e.lines) {
        const int steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
        for (int s = 0; s <= steps; ++s)
            point(l.x1 + (l.x2 - l.x1) * s / steps, l.y1 + (l.y2 - l.y1) * s / steps, l.symbol);
    }
    for (const chart::Knot& k : e.knots)
        point(k.x, k.y, k.symbol);
}

} // namespace

// ---- the drawing window ----

Drawing_window current_window() {
    return {start_drawing_i, end_drawing_i, start_drawing_j, end_drawing_j};
}

void set_window(const Drawing_window& window) {
    start_drawing_i = window.start_i;
    end_drawing_i = window.end_i;
    start_drawing_j = window.start_j;
    end_drawing_j = window.end_j;
}

// The box is kept between canvas rows visible_top and visible_bottom, which follow the
// display start in steps of ten rows; at display start 0 the rows on view run to the
// screen's last row, and the box is let come to 340 before the canvas scrolls.
void reset_visible_rows() {
    visible_top = 0;
    visible_bottom = 340;
}

// ---- the view ----

int View_grid(int for_what, int what, int new_size) {
    if (auto f = stand_in<&View_grid>) return f(for_what, what, new_size);
    // A scale or a resize is one change; the other modes change nothing of the chart.
    Change_scope change;
    const int V = Vertical_step_size, H = Horizontal_step_size;
    scroll_amount = 0;
    scd = scu = srd = sru = 0;
    View_plan plan;
    plan.current_height = Image_height;
    plan.current_width = Image_width;
    start_drawing_j = start_j;
    start_drawing_i = start_i;
    if (USING_MOUSE) mouse_set_position(320, 175);

    end_drawing_i = Image_width * V > max_x_screen + 1 ? start_i + 640 / V : end_i;
    end_drawing_j = Image_height * H > page_rows() ? start_j + page_rows() / H : end_j;

    const bool box_mode = for_what == VIEW_FIND_AND_GO || for_what == VIEW_PRINT_AREA;
    if (box_mode) Set_up_box(for_what);
    if (for_what == VIEW_RESIZE) plan = resize_plan(what, new_size, Image_height, Image_width);

    reset_visible_rows();
    WHERE_CURSOR = IN_PICTURE_VIEW;
    corners[2][0] = start_drawing_i;
    corners[2][1] = end_drawing_i;
    corners[2][2] = start_drawing_j;
    corners[2][3] = end_drawing_j;
    if (Show_new_size(plan.do_what, plan.when, plan.when_2, for_what) == -1) return -1;

    const int max_options = for_what == VIEW_SCALE ? 6 : for_what == VIEW_RESIZE ? 1 : 2;
    if (box_mode) Draw_box(1);
    int this_option = 0;
    Set_Scale_options(0, -9);
    int keep_going = 0;
    while (keep_going == 0) {
        int key = Get_input();
        if (view_keys::cancels(key)) {
            keep_going = 2;
        } else if (key == KEY_RIGHT || key == KEY_CTRL_R) {
            int prev_option = this_option;
            this_option = this_option == max_options ? 0 : this_option + 1;
            Set_Scale_options(this_option, prev_option);
        } else if (key == KEY_LEFT || key == KEY_CTRL_L) {
            int prev_option = this_option;
            this_option = this_option == 0 ? max_options : this_option - 1;
            Set_Scale_options(this_option, prev_option);
        } else if (key == KEY_ENTER) {
            Set_Scale_options(this_option, -9);
            int menu_option = this_option + for_what;
            if (menu_option < 30)
                keep_going = Box_option(menu_option, for_what);
            else
                keep_going = Scale_option(menu_option, plan, for_what);
            Set_Scale_options(this_option, -9);
        }
    }
    scroll_amount = 0;
    Scroll_memory();
    return keep_going;
}

// ---- the renderer ----

int Show_new_size(int what_to_do, int now, int now_2, int mode) {
    clear_canvas();
    draw_option_line(mode);
    if (mode == 30) draw_scale_ratios();

    const int nx = Vertical_step_size * static_cast<int>(scu != 0 ? scu : 1);
    const int ny = Horizontal_step_size * static_cast<int>(sru != 0 ? sru : 1);
    const bool add_columns = (what_to_do & COLUMN_BITS) == ADD_COLUMNS;
    const bool drop_columns = (what_to_do & COLUMN_BITS) == DROP_COLUMNS;
    const bool add_rows = (what_to_do & ROW_BITS) == ADD_ROWS;
    const bool drop_rows = (what_to_do & ROW_BITS) == DROP_ROWS;

    int y = picture_top();
    // Rows past the end of video memory can never be shown; the drawing stops there.
    for (int k = start_drawing_j; k <= end_drawing_j && y <= VIDEO_LAST_ROW;) {
        const int row_copies = add_rows ? extra_copies(k, now, now_2) : 0;
        for (int copy = 0; copy < ny; ++copy) {
            const unsigned char* row = grid_row(k);
            if (!add_columns && !drop_columns && scd == 0 && row_copies == 0) {
                if (draw_plain_row(row, y, nx) == -1) return -1;
                ++y;
                continue;
            }
            int x = 0;
            for (int m = start_drawing_i; m <= end_drawing_i;) {
                if (view_keys::cancels(Get_input())) return -1;
                // An empty stitch is written black like the cleared canvas: the pixel
                // write keeps the drawing from looking idle to the platform.
                const int c = stitch_color(row, m);
                const int column_copies = add_columns ? extra_copies(m, now, now_2) : 0;
                for (int p = 0; p < nx; ++p) {
                    Plot_point(x, y, c);
                    for (int e = 0; e < column_copies; ++e)
                        Plot_point(++x, y, c);
                    for (int e = 0; e < row_copies; ++e)
                        Plot_point(x, y + 1 + e, c);
                    ++x;
                }
                if (scd > 0) m += static_cast<int>(scd) - 1;
                if (drop_columns) m += extra_skip(m, now, now_2);
                ++m;
            }
            y += row_copies + 1;
        }
        if (srd > 0) k += static_cast<int>(srd) - 1;
        if (drop_rows) k += extra_skip(k, now, now_2);
        ++k;
    }
    if (what_to_do == 0 && scu == 0 && scd == 0 && sru == 0 && srd == 0) overlay_extras(nx, ny);
    sound(500);
    delay(500);
    nosound();
    return 0;
}

// ---- moving the drawing window ----

int Calculate_new_drawing(int which_way, int start_here, int for_what) {
    const int V = Vertical_step_size, H = Horizontal_step_size;
    const int t2 = text_2_height;
    const int columns = 640 / V;
    const int long_rows = page_rows() - t2 + 1;    // canvas rows for the picture
    const int screen_rows = max_y_screen - t2 + 1; // picture rows of one screen
    switch (which_way) {
    case 0:
    case 1:
        if (end_i == end_drawing_i) return 1;
        start_drawing_i = start_here;
        end_drawing_i = end_i;
        if ((end_drawing_i - start_drawing_i) * V > max_x_screen)
            end_drawing_i = start_drawing_i + columns;
        else
            start_drawing_i = end_drawing_i - columns;
        break;
    case 2:
        if (start_i == start_drawing_i) return 1;
        end_drawing_i = start_here;
        start_drawing_i = start_i;
        if ((end_drawing_i - start_drawing_i) * V > max_x_screen)
            start_drawing_i = end_drawing_i - columns;
        else
            end_drawing_i = start_drawing_i + columns;
        break;
    case 3:
        if (end_j == end_drawing_j) return 1;
        start_drawing_j = start_here;
        end_drawing_j = end_j + 10;
        if ((end_drawing_j - start_drawing_j) * H > screen_rows)
            end_drawing_j = start_drawing_j + long_rows / H;
        else
            start_drawing_j = end_drawing_j - long_rows / H;
        break;
    case 4:
        if (start_j == start_drawing_j) return 1;
        end_drawing_j = start_here;
        start_drawing_j = start_j;
        if ((end_drawing_j - start_drawing_j) * H > max_y_screen + t2 + 1)
            start_drawing_j = end_drawing_j - (max_y_screen + t2 + 2) / H;
        else
            end_drawing_j = start_drawing_j + (max_y_screen + t2 + 2) / H;
        break;
    case 5:
        start_drawing_j = start_here;
        end_drawing_j = end_j + 10;
        if ((end_drawing_j - start_drawing_j) * H > long_rows)
            end_drawing_j = start_drawing_j + long_rows / H;
        else if ((end_drawing_j - start_drawing_j) * H < screen_rows)
            start_drawing_j = end_drawing_j - (max_y_screen - t2 + 2) / H;
        break;
    default:
        return 1;
    }
    if (which_way == 0 || which_way == 5) return 0;
    return Show_new_size(0, 0, 0, for_what);
}

int Scroll_image(int do_what, int when, int when_2, int for_what) {
    const Drawing_window start = current_window();
    for (;;) {
        const int key = Get_input();
        if (key == KEY_ENTER || view_keys::cancels(key)) break;
        int moved = 0;
        if (view_keys::goes_left(key)) {
            moved = Calculate_new_drawing(2, start_drawing_i + 10, for_what);
        } else if (view_keys::goes_right(key)) {
            moved = Calculate_new_drawing(1, end_drawing_i - 10, for_what);
        } else if (view_keys::goes_up(key)) {
            if (scroll_amount == 0) {
                if (start_drawing_j != start_j)
                    moved = Calculate_new_drawing(4, start_drawing_j - 10, for_what);
            } else {
                scroll_amount -= SCROLL_STEP;
                Scroll_memory();
            }
        } else if (view_keys::goes_down(key)) {
            if (scroll_amount < SCROLL_LIMIT) {
                scroll_amount += SCROLL_STEP;
                Scroll_memory();
            } else if (end_drawing_j != end_j) {
                moved = Calculate_new_drawing(3, end_drawing_j - 10, for_what);
            }
        }
        if (moved == -1) return -1;
    }
    // Back to the window the scrolling started from.
    if (current_window() == start) {
        scroll_amount = 0;
        Scroll_memory();
    } else {
        set_window(start);
        if (Show_new_size(do_what, when, when_2, for_what) == -1) return -1;
    }
    reset_visible_rows();
    return 0;
}

void Scroll_memory() {
    crtc_set_display_start(static_cast<uint16_t>(scroll_amount));
}

void Plot_point(int x, int y, int color) {
    bios_write_pixel(x, y, color);
}
