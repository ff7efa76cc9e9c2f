// The screen frame: the same two header rows, arrows, separator and status line on every
// page, so that a page flip of the grid view never changes the frame. The labels are the
// '$'-terminated items of headers.hdr, read afresh for each page.
#include "grid/setuppag.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "edit/rowrules.h"
#include "files/loadsymb.h"
#include "grid/findrow.h"
#include "menus/help.h"
#include "platform/graphics.h"
#include "platform/stand_in.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/getinput.h"
#include "shell/metrics.h"

namespace {

constexpr int ITEMS_TOP_ROW = 7;
constexpr int ITEMS_BOTTOM_ROW = 5;

// The header file of one page, read item by item into banner.
class Header_items {
  public:
    explicit Header_items(std::FILE* file) : file_(file) {}
    ~Header_items() { std::fclose(file_); }
    Header_items(const Header_items&) = delete;
    Header_items& operator=(const Header_items&) = delete;

    // The next item: every character up to the next '$' (line ends included), cut to
    // the 99 characters banner holds. False when the file has ended before the item;
    // message 36 has then been shown.
    bool next() {
        int n = 0;
        int c = std::fgetc(file_);
        if (c == EOF) {
            Error_message(36, 1);
            return false;
        }
        for (; c != EOF && c != '$'; c = std::fgetc(file_))
            if (n < static_cast<int>(sizeof banner) - 1) banner[n++] = static_cast<char>(c);
        banner[n] = '\0';
        return true;
    }

  private:
    std::FILE* file_;
};

// The longest directory and file name the status line shows.
constexpr size_t SHOWN_DIRECTORY = 40;
constexpr size_t SHOWN_FILE_NAME = 12;

// The current directory as the status line shows it. Paths here are often long: one
// that does not fit is shown by its last part, after "...".
void current_directory(char (&directory)[SHOWN_DIRECTORY + 1]) {
    std::memset(directory, 0, sizeof directory);
    char path[4096];
    if (getcwd(path, sizeof path) == nullptr) return;
    size_t n = std::strlen(path);
    if (n <= SHOWN_DIRECTORY) {
        std::memcpy(directory, path, n);
    } else {
        std::memcpy(directory, "...", 3);
        std::memcpy(directory + 3, path + n - (SHOWN_DIRECTORY - 3), SHOWN_DIRECTORY - 3);
    }
}

// Items 1 to 3 and the values after them, on the status line of the active page.
bool draw_status_line(Header_items& items, const char* directory) {
    setviewport(0, max_y_screen - text_0_height, max_x_screen, max_y_screen, 1);
    clearviewport();
    setcolor(15);
    if (!items.next()) return false;
    outtextxy(10, 1, banner);
    int x = 10 + textwidth(banner);
    setcolor(symbol_table[current_symbol].symbol_color);
    outtextxy(x, 1, symbol_table[current_symbol].symbol);
    x += text_0_width + 1;
    setcolor(15);

    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    // In a chart with a thread key, the current symbol's thread number beside it.
    if (current_symbol <= chart::SYMBOLS && thread_key[current_symbol] &&
        !thread_key[current_symbol]->code.empty()) {
        const std::string number = " " + thread_key[current_symbol]->code;
        outtextxy(x, 0, number.c_str());
        x += textwidth(number.c_str()) + text_2_width;
    }
    if (!items.next()) return false;
    outtextxy(x, 0, banner);
    x += textwidth(banner);
    char shown_name[SHOWN_FILE_NAME + 1] = {};
    std::memcpy(shown_name, file_name, std::min(std::strlen(file_name), SHOWN_FILE_NAME));
    outtextxy(x, 0, shown_name);
    x += 15 * text_2_width; // a fixed field, whatever the name's length
    if (!items.next()) return false;
    outtextxy(x, 0, banner);
    x += textwidth(banner);
    outtextxy(x, 0, directory);
    Draw_rules_status(x + textwidth(directory));
    return true;
}

// Items 4 to 15, the arrows and the separator line, on the whole active page.
bool draw_headers(Header_items& items) {
    setviewport(0, 0, max_x_screen, max_y_screen, 1);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setcolor(15);
    for (int j = 0; j < ITEMS_TOP_ROW; ++j) {
        if (!items.next()) return false;
        outtextxy(MOUSE_TOP_ROW_OPTIONS[j], -1, banner);
    }
    const int row_2 = text_2_height - 1;
    for (int j = 0; j < ITEMS_BOTTOM_ROW; ++j) {
        if (!items.next()) return false;
        outtextxy(MOUSE_BOTTOM_ROW_OPTIONS[j], row_2, banner);
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    const char up[] = {24, 0}, down[] = {25, 0}, right[] = {26, 0}, left[] = {27, 0};
    outtextxy(MOUSE_UP_1, row_2, up);
    outtextxy(MOUSE_DOWN_1, row_2, down);
    outtextxy(MOUSE_RIGHT_1, row_2, right);
    outtextxy(MOUSE_LEFT_1, row_2, left);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    line(0, 2 * text_2_height, 640, 2 * text_2_height);
    return true;
}

// The frame of page i; false when the header file is missing or short (the fatal
// message has been shown).
bool set_up_page(int i, int WHICH_SETUP, const char* directory) {
    std::FILE* file = std::fopen(data_file_path("headers.hdr").c_str(), "r");
    if (file == nullptr) {
        Error_message(35, 1);
        return false;
    }
    Header_items items(file);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setactivepage(i);
    if (WHICH_SETUP == 0) {
        setviewport(0, 0, max_x_screen, max_y_screen, 1);
        clearviewport();
    }
    if (!draw_status_line(items, directory)) return false;
    if (WHICH_SETUP == 0 && !draw_headers(items)) return false;
    return true;
}

} // namespace

void Set_up_pages(int WHICH_SETUP) {
    if (auto f = stand_in<&Set_up_pages>) return f(WHICH_SETUP);
    char directory[SHOWN_DIRECTORY + 1];
    current_directory(directory);
    for (int i = 0; i <= MAX_ACTIVE_PAGE; ++i)
        if (!set_up_page(i, WHICH_SETUP, directory)) break;
    // The grid view draws and clears only between the header and the status line.
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    setviewport(0, 2 * text_2_height + 1, max_x_screen, max_y_screen - text_0_height, 1);
    setactivepage(active_page);
}
