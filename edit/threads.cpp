// The threads of the chart: the key on the screen and the changes made on its rows.
#include "edit/threads.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "chart/stitches.h"
#include "edit/editmenu.h"
#include "edit/undo.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "grid/setuppag.h"
#include "import/screen_colours.h"
#include "import/symbol_choice.h"
#include "import/threads.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "pattern/extras.h"
#include "pattern/pattern.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/metrics.h"

namespace {

// ---- numbers of the prompt, the menus and the messages ----
constexpr int THREAD_NUMBER_PROMPT = 28;
constexpr int RANGE_MENU = 21;
constexpr int ROW_MENU = 22;
constexpr int NO_SUCH_THREAD = 61;
constexpr int THREAD_IN_KEY = 62;
constexpr int NO_FREE_SYMBOL = 63;

// ---- the screen's layout, in the grid area ----
constexpr int FIRST_ROW_Y = 30;
constexpr int ROW_HEIGHT = 12;
constexpr int SYMBOL_X = 24, COLOUR_X = 72, BRAND_X = 120, NUMBER_X = 200, NAME_X = 270,
              STITCHES_X = 560;
constexpr int NAME_CHARS = 40;
// With other stitches than full crosses in the chart, a column for them takes the end of
// the name's place.
constexpr int OTHER_X = 396, OTHER_CHARS = 26, SHORT_NAME_CHARS = 20;

void beep() {
    sound(500);
    delay(100);
    nosound();
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool same_text(const std::string& a, const std::string& b) {
    return upper(a) == upper(b);
}

std::array<uint8_t, chart::PALETTE_SIZE> screen_palette() {
    palettetype palette;
    getpalette(&palette);
    std::array<uint8_t, chart::PALETTE_SIZE> p{};
    for (int k = 0; k < chart::PALETTE_SIZE; ++k)
        p[k] = static_cast<uint8_t>(palette.colors[k] & 63);
    return p;
}

// A chart without a key gets the free colours it shows: every symbol in use without an
// entry takes its screen colour as its thread.
void give_key_to_symbols_in_use() {
    for (const Thread_row& row : Thread_rows())
        if (!thread_key[row.symbol]) thread_key[row.symbol] = row.thread;
}

// The range the chart's threads come from: the brand of its first thread of a range.
std::optional<import::Thread_range> chart_range() {
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (thread_key[k] && !thread_key[k]->brand.empty())
            for (const import::Thread_range& r : import::thread_ranges())
                if (r.brand == thread_key[k]->brand) return r;
    return std::nullopt;
}

// The chart's range, or the one the user picks when the chart has none yet.
std::optional<import::Thread_range> range_to_use() {
    if (auto range = chart_range()) return range;
    const int row = Do_menu_from(RANGE_MENU, 1);
    const auto ranges = import::thread_ranges();
    if (row < 1 || row > static_cast<int>(ranges.size())) return std::nullopt;
    return ranges[static_cast<std::size_t>(row - 1)];
}

// The thread the user names by its number in the range; a message when there is none.
std::optional<chart::Thread> ask_for_thread() {
    const auto range = range_to_use();
    if (!range) return std::nullopt;
    char number[PROMPT_ANSWER_SIZE] = {};
    if (One_line_menu(THREAD_NUMBER_PROMPT, number, sizeof number) != 0) return std::nullopt;
    auto thread = Find_thread(std::string(range->brand), number);
    if (!thread) Error_message(NO_SUCH_THREAD, 0);
    return thread;
}

// The symbol whose thread this is, 0 for none.
int symbol_of_thread(const chart::Thread& thread) {
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (thread_key[k] && thread_key[k]->brand == thread.brand &&
            same_text(thread_key[k]->code, thread.code) && !thread.code.empty())
            return k;
    return 0;
}

// ---- drawing ----

void draw_small(int x, int y, const std::string& text) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    outtextxy(x, y, text.c_str());
}

int rows_on_screen() {
    const int height = max_y_screen - text_0_height - (2 * text_2_height + 1);
    // Below the rows: the line that says more follow, and the keys.
    return std::max(1, (height - FIRST_ROW_Y - 3 * ROW_HEIGHT) / ROW_HEIGHT);
}

// "3 PART 2 LINES 12.5 CM 1 KNOT": what the thread stitches beyond full crosses, in the
// column's width (a length of a metre or more in whole cm).
std::string other_stitches(const Thread_row& row) {
    std::string text;
    auto add = [&text](int n, const char* one, const char* many) {
        if (n == 0) return;
        if (!text.empty()) text += " ";
        text += std::to_string(n) + " " + (n == 1 ? one : many);
    };
    add(row.parts, "PART", "PART");
    add(row.lines, "LINE", "LINES");
    if (row.lines) {
        char cm[32];
        std::snprintf(cm, sizeof cm, row.line_cm < 100 ? " %.1f CM" : " %.0f CM", row.line_cm);
        text += cm;
    }
    add(row.knots, "KNOT", "KNOTS");
    add(row.beads, "BEAD", "BEADS");
    return text.substr(0, OTHER_CHARS);
}

void draw_row(const Thread_row& row, int y, bool other_column) {
    const int colour = symbol_table[row.symbol].symbol_color;
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setcolor(BLACK_AND_WHITE ? 15 : colour);
    outtextxy(SYMBOL_X, y + 1, symbol_table[row.symbol].symbol);
    setfillstyle(SOLID_FILL, colour);
    bar(COLOUR_X, y, COLOUR_X + 32, y + 9);
    // Framed, so that a white thread shows on the white screen.
    setcolor(15);
    line(COLOUR_X, y, COLOUR_X + 32, y);
    line(COLOUR_X, y + 9, COLOUR_X + 32, y + 9);
    line(COLOUR_X, y, COLOUR_X, y + 9);
    line(COLOUR_X + 32, y, COLOUR_X + 32, y + 9);
    const chart::Thread& t = row.thread;
    draw_small(BRAND_X, y, t.brand.empty() ? "FREE COLOUR" : upper(t.brand));
    draw_small(NUMBER_X, y, upper(t.code));
    draw_small(NAME_X, y, upper(t.name).substr(0, other_column ? SHORT_NAME_CHARS : NAME_CHARS));
    if (other_column) draw_small(OTHER_X, y, other_stitches(row));
    draw_small(STITCHES_X, y, std::to_string(row.stitches));
}

// The key from row `top` on, the chosen row framed; with adding, a last row to add a
// thread.
void draw_screen(const char* title, const std::vector<Thread_row>& rows, bool adding, int top,
                 int chosen) {
    clearviewport();
    setcolor(15);
    draw_small(4, 2, title);
    draw_small(SYMBOL_X - 8, 16, "SYMBOL");
    draw_small(COLOUR_X, 16, "COLOUR");
    draw_small(BRAND_X, 16, "BRAND");
    draw_small(NUMBER_X, 16, "NUMBER");
    draw_small(NAME_X, 16, "NAME");
    draw_small(STITCHES_X, 16, "STITCHES");
    const bool other_column = std::any_of(
        rows.begin(), rows.end(), [](const Thread_row& r) { return r.has_other_stitches(); });
    if (other_column) draw_small(OTHER_X, 16, "OTHER STITCHES");
    const int count = static_cast<int>(rows.size()) + (adding ? 1 : 0);
    const int shown = std::min(count - top, rows_on_screen());
    for (int r = 0; r < shown; ++r) {
        const int y = FIRST_ROW_Y + r * ROW_HEIGHT;
        setcolor(15);
        if (top + r < static_cast<int>(rows.size()))
            draw_row(rows[static_cast<std::size_t>(top + r)], y, other_column);
        else
            draw_small(BRAND_X, y, "ADD A THREAD");
        if (top + r == chosen) {
            setcolor(15);
            line(2, y - 2, 630, y - 2);
            line(2, y + 10, 630, y + 10);
            line(2, y - 2, 2, y + 10);
            line(630, y - 2, 630, y + 10);
        }
    }
    setcolor(15);
    const int below = FIRST_ROW_Y + rows_on_screen() * ROW_HEIGHT + 2;
    const int bottom = below + ROW_HEIGHT + 2;
    if (top + shown < count) draw_small(4, below, "MORE BELOW - PGDN");
    draw_small(4, bottom,
               adding ? "ENTER: CHOOSE    CTRL-Z: UNDO    ESC: BACK TO THE CHART"
                      : "ENTER: CHOOSE    ESC: GO BACK");
}

// The row the user picks, -1 for Esc. Rows run 0..count-1 (with adding, the last is
// "ADD A THREAD"); rows_now gives the rows again after Ctrl-Z and Ctrl-Y, which the screen
// takes while adding is allowed.
template <class Rows_now>
int pick_row(const char* title, Rows_now rows_now, bool adding, int chosen) {
    std::vector<Thread_row> rows = rows_now();
    int top = 0;
    for (;;) {
        const int count = static_cast<int>(rows.size()) + (adding ? 1 : 0);
        if (count == 0) return -1;
        chosen = std::clamp(chosen, 0, count - 1);
        const int page = rows_on_screen();
        if (chosen < top) top = chosen;
        if (chosen >= top + page) top = chosen - page + 1;
        draw_screen(title, rows, adding, top, chosen);
        int code = EV_NONE;
        while (code == EV_NONE)
            code = Get_input();
        switch (code) {
        case KEY_ENTER:
            return chosen;
        case KEY_ESC:
        case KEY_DEL:
            return -1;
        case KEY_UP:
            chosen = chosen == 0 ? count - 1 : chosen - 1;
            break;
        case KEY_DOWN:
            chosen = chosen == count - 1 ? 0 : chosen + 1;
            break;
        case KEY_PGUP:
            chosen -= page;
            break;
        case KEY_PGDN:
            chosen += page;
            break;
        case KEY_HOME:
            chosen = 0;
            break;
        case KEY_END:
            chosen = count - 1;
            break;
        case KEY_CTRL_Z:
        case KEY_CTRL_Y:
            if (!adding) break;
            if (!(code == KEY_CTRL_Z ? Undo_change() : Redo_change())) beep();
            rows = rows_now();
            break;
        default:
            break;
        }
    }
}

// Another symbol of the key to take the place of `from`; 0 for none.
int pick_other_symbol(int from) {
    const auto others = [from] {
        std::vector<Thread_row> rows = Thread_rows();
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [from](const Thread_row& r) { return r.symbol == from; }),
                   rows.end());
        return rows;
    };
    const std::vector<Thread_row> rows = others();
    const int picked = pick_row("THE SYMBOL THAT TAKES ITS PLACE", others, false, 0);
    return picked < 0 ? 0 : rows[static_cast<std::size_t>(picked)].symbol;
}

void change_on_row(int symbol) {
    const auto thread = ask_for_thread();
    if (!thread) return;
    const int has_it = symbol_of_thread(*thread);
    if (has_it != 0 && has_it != symbol) {
        Error_message(THREAD_IN_KEY, 0);
        return;
    }
    Change_thread(symbol, *thread);
}

void add_a_thread() {
    const auto thread = ask_for_thread();
    if (!thread) return;
    if (symbol_of_thread(*thread) != 0) {
        Error_message(THREAD_IN_KEY, 0);
        return;
    }
    if (Add_thread(*thread) == 0) Error_message(NO_FREE_SYMBOL, 0);
}

} // namespace

std::vector<Thread_row> Thread_rows() {
    const chart::Chart c = Take_chart_snapshot().chart;
    std::vector<Thread_row> rows;
    std::vector<bool> listed(chart::SYMBOLS + 1, false);
    // The order of the key that PRINT's PDF pattern gives this chart.
    pattern::Options options;
    static_cast<chart::Pattern_settings&>(options) = c.pattern;
    for (const pattern::Key_line& line : pattern::ordered_key(c, options)) {
        Thread_row row;
        row.symbol = line.symbol;
        row.stitches = line.stitches;
        row.thread = c.key[line.symbol]
                         ? *c.key[line.symbol]
                         : chart::Thread{"", "", "", chart::symbol_rgb(c, line.symbol)};
        listed[static_cast<std::size_t>(line.symbol)] = true;
        rows.push_back(row);
    }
    const auto use = chart::thread_use(c.extras);
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (use[static_cast<std::size_t>(k)].used() && !listed[static_cast<std::size_t>(k)]) {
            rows.push_back(
                {k, 0, c.key[k] ? *c.key[k] : chart::Thread{"", "", "", chart::symbol_rgb(c, k)}});
            listed[static_cast<std::size_t>(k)] = true;
        }
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (c.key[k] && !listed[static_cast<std::size_t>(k)]) rows.push_back({k, 0, *c.key[k]});
    // The other stitches of each row's thread.
    std::array<double, chart::SYMBOLS + 1> line_cm{};
    const double fabric = c.pattern.fabric_count.value_or(c.gauge.stitches_per_inch);
    for (const pattern::Line_key_line& line : pattern::line_key(c, fabric))
        line_cm[static_cast<std::size_t>(line.symbol)] += line.length_cm;
    for (Thread_row& row : rows) {
        const chart::Thread_use& u = use[static_cast<std::size_t>(row.symbol)];
        row.parts = u.part_count;
        row.knots = u.knots;
        row.beads = u.beads;
        row.lines = u.line_count;
        row.line_cm = line_cm[static_cast<std::size_t>(row.symbol)];
    }
    return rows;
}

std::optional<chart::Thread> Find_thread(const std::string& brand, const std::string& number) {
    for (const import::Thread_range& range : import::thread_ranges()) {
        if (range.brand != brand) continue;
        for (const import::Thread_colour& t : range.threads)
            if (same_text(t.code, number))
                return chart::Thread{brand, t.code, t.name, {t.r, t.g, t.b}};
    }
    return std::nullopt;
}

void Change_thread(int symbol, const chart::Thread& thread) {
    Change_scope change(Change_part::settings);
    give_key_to_symbols_in_use();
    thread_key[symbol] = thread;
    symbol_table[symbol].symbol_color = import::nearest_screen_entry(screen_palette(), thread.rgb);
    REDRAW = 1;
}

void Merge_symbols(int from, int to) {
    if (from == to) return;
    Change_scope change;
    give_key_to_symbols_in_use();
    Replace_symbol(from, to);
    thread_key[from].reset();
    REDRAW = 1;
}

int Add_thread(const chart::Thread& thread) {
    std::vector<bool> taken(chart::SYMBOLS + 1, false);
    for (const Thread_row& row : Thread_rows())
        taken[static_cast<std::size_t>(row.symbol)] = true;
    for (const int k : import::symbol_order()) {
        if (taken[static_cast<std::size_t>(k)]) continue;
        Change_scope change(Change_part::settings);
        give_key_to_symbols_in_use();
        thread_key[k] = thread;
        symbol_table[k].symbol_color = import::nearest_screen_entry(screen_palette(), thread.rgb);
        current_symbol = static_cast<unsigned char>(k);
        return k;
    }
    return 0;
}

void Threads_of_the_chart() {
    const unsigned char remembered = WHERE_CURSOR;
    WHERE_CURSOR = IN_BOX_MENU;
    int chosen = 0;
    for (;;) {
        const int picked = pick_row("THREADS OF THE CHART", Thread_rows, true, chosen);
        if (picked < 0) break;
        chosen = picked;
        const std::vector<Thread_row> rows = Thread_rows();
        if (picked >= static_cast<int>(rows.size())) {
            add_a_thread();
            continue;
        }
        const int symbol = rows[static_cast<std::size_t>(picked)].symbol;
        switch (Do_menu(ROW_MENU)) {
        case 1:
            change_on_row(symbol);
            break;
        case 2:
            if (const int other = pick_other_symbol(symbol)) Merge_symbols(symbol, other);
            break;
        case 3:
            current_symbol = static_cast<unsigned char>(symbol);
            break;
        default:
            break;
        }
    }
    WHERE_CURSOR = place_after_window(remembered);
    // The chart comes back, drawn anew, and the status line shows the current symbol.
    clearviewport();
    Set_up_pages(1);
    REDRAW = 1;
}
