/*
 * Finds the rows that break the stranded colourwork rules, keeps their number for the status line
 * and moves the cursor between them. The count is taken again only when the chart's change serial
 * differs from the last one seen, while the jump works out the rows afresh each time.
 */
#include "edit/rowrules.h"

#include <cstdint>
#include <string>
#include <vector>

#include "chart/colourwork.h"
#include "edit/undo.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "shell/flags.h"
#include "shell/metrics.h"
#include "shell/view_cursor.h"

namespace {

constexpr const char* MENU_ITEM = "NEXT ROW OVER THE RULES";
int menu_row = 0; // where the Edit menu was last loaded with it

bool stranded() {
    return pattern_settings.colourwork.kind == chart::Colourwork_kind::stranded;
}

chart::Stranded_rules rules() {
    const chart::Colourwork& work = pattern_settings.colourwork;
    return {work.per_row, work.max_run, pattern_settings.knitting == chart::Knitting::round};
}

// The grid rows over the rules, from the top.
std::vector<int> grid_rows_over_rules() {
    if (!stranded()) return {};
    const Chart_snapshot now = Take_chart_snapshot(With_stitches::yes);
    const int first_j = Snapshot_extent().first_j;
    std::vector<int> rows = chart::rows_over_rules(now.chart, rules());
    // The check counts from the chart's top row: with first_j 40, its row 3 is grid row 43.
    for (int& y : rows)
        y += first_j;
    return rows;
}

// All bits set, so the first check sees a different serial and counts.
uint64_t counted_at = ~uint64_t{0}; // the change serial of the last count
int counted = 0;

void beep() {
    sound(500);
    delay(100);
    nosound();
}

} // namespace

void Check_row_rules() {
    const uint64_t serial = Chart_change_serial();
    if (serial == counted_at) return;
    counted_at = serial;
    const int n = static_cast<int>(grid_rows_over_rules().size());
    if (n == counted) return;
    // Stored before the redraw, because the status line's drawing reads it.
    counted = n;
    Set_up_pages(1);
}

int Rows_over_rules() {
    return counted;
}

void Draw_rules_status(int text_end) {
    if (counted == 0) return;
    const std::string text = "ROWS OVER THE RULES: " + std::to_string(counted);
    const int x = max_x_screen - textwidth(text.c_str()) - 4;
    // With max_x_screen 639 and a text 150 wide, x is 485 and a line ending beyond 479 is blanked
    // from there.
    if (text_end > x - 6) {
        setfillstyle(SOLID_FILL, 0);
        bar(x - 6, 0, max_x_screen, text_0_height);
    }
    setcolor(15);
    outtextxy(x, 0, text.c_str());
}

int Place_rules_menu_row(int rows, int limit) {
    // With rows 12, a limit of 14 gives row 12 and a limit of 13 gives 0.
    menu_row = stranded() && rows + 1 < limit ? rows : 0;
    return menu_row;
}

int Rules_menu_row() {
    return menu_row;
}

const char* Rules_menu_item() {
    return MENU_ITEM;
}

void Next_row_over_rules() {
    const std::vector<int> rows = grid_rows_over_rules();
    if (rows.empty()) {
        beep();
        return;
    }
    const int here = row_of(static_cast<int>(cursor_y));
    // A knitting chart counts its rows from the bottom: the next one lies above.
    const bool upward = pattern_settings.knitting != chart::Knitting::none;
    // The wrap-around choice, kept when no row lies beyond the cursor. Going up through rows 3, 8
    // and 20, row 8 leads to 3, and 3 back to 20.
    int target = upward ? rows.back() : rows.front();
    if (upward) {
        for (auto j = rows.rbegin(); j != rows.rend(); ++j)
            if (*j < here) {
                target = *j;
                break;
            }
    } else {
        for (int j : rows)
            if (j > here) {
                target = j;
                break;
            }
    }
    const float y = static_cast<float>(y_of_row(target));
    if (y >= min_y_position && y <= max_y_position) {
        cursor_y = y;
        set_mouse(CURSOR_MOVE);
        return;
    }
    // Beyond the view: the view moves with the cursor, which keeps its place on the screen.
    const float dy = y - cursor_y;
    // Centre and cursor shift by the same dy; my is in units ten times finer, hence the factor.
    center_y += dy;
    cursor_y = y;
    my -= 10.0f * dy;
    REDRAW = 1;
}
