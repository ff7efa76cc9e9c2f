// Numbered messages, the last-resort screen, the information displays and help pages.
#include "menus/help.h"

#include <cstdio>
#include <string>

#include "menus/domenu.h"
#include "menus/textfile.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/stand_in.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/getinput.h"
#include "shell/metrics.h"
#include "shell/quitpgm.h"

namespace {

constexpr int MESSAGE_LINE_SIZE = 37; // 36 characters and the terminator
constexpr int HELP_TEXT_SIZE = 100;   // 99 characters and the terminator

const char* const NO_MESSAGE_FILE = "COULD NOT OPEN ERROR MESSAGE FILE SEE USERS GUIDE";
const char* const NO_MESSAGE = "COULD NOT FIND ERROR MESSAGE IN ERROR FILE";
const char* const BIG_TIME = "BIG TIME PROBLEM, PROGRAM WILL TERMINATE - HIT ANY KEY";

// The four head lines and the message text of one message.
struct Message_text {
    char lines[6][MESSAGE_LINE_SIZE] = {};
};

// Reads the head lines and message which_error; false when the file is too short.
bool read_message(std::FILE* file, int which_error, Message_text* text) {
    for (int k = 1; k <= 4; ++k)
        if (!read_dollar_text(file, text->lines[k], MESSAGE_LINE_SIZE)) return false;
    return find_numbered_text(file, which_error, text->lines[0], MESSAGE_LINE_SIZE);
}

// Waits until the user answers a display with any key or mouse button.
void wait_for_any_input() {
    while (Get_input() == 0)
        ;
}

// The cursor location a display leaves behind: what it was, except that the menu bars
// give the input back to the grid, as every box menu does.
void end_display(unsigned char remembered) {
    restore_screen_area();
    WHERE_CURSOR = place_after_window(remembered);
}

int spare_page() {
    const int page = active_page + 1;
    return page > MAX_ACTIVE_PAGE ? 0 : page;
}

// Draws the help page of which_one on the current page; the number of a message when
// the page cannot be shown, else 0.
int draw_help_page(int which_one) {
    char text[HELP_TEXT_SIZE];
    int x = 0, y = 0;
    std::FILE* index = std::fopen(data_file_path("help.fle").c_str(), "r");
    if (index == nullptr) return 41;
    if (read_placed_text(index, &x, &y, text, sizeof text)) outtextxy(x, y, text);
    std::string page_name;
    const bool listed = find_index_record(index, which_one, &page_name);
    std::fclose(index);
    if (!listed) return 41;
    std::FILE* page = std::fopen(data_file_path(page_name.c_str()).c_str(), "r");
    if (page == nullptr) return 41;
    int records = 0;
    for (; read_placed_text(page, &x, &y, text, sizeof text); ++records)
        outtextxy(x, y, text);
    std::fclose(page);
    return records == 0 ? 42 : 0;
}

} // namespace

namespace {

// Shows message which_error, with a second row `about` (a file name, say) when it is not
// null, and waits as Error_message describes.
void show_message(int which_error, int which_type, const char* about) {
    std::snprintf(banner, sizeof banner, "ERROR MESSAGE NUMBER WAS: %d", which_error);
    std::FILE* file = std::fopen(data_file_path("error.msg").c_str(), "r");
    if (file == nullptr) Big_time_error(NO_MESSAGE_FILE, BIG_TIME, banner);
    Message_text text;
    const bool found = read_message(file, which_error, &text);
    std::fclose(file);
    if (!found) Big_time_error(NO_MESSAGE, BIG_TIME, banner);

    const int head = which_type == 0 ? 1 : 3;
    // A row longer than the box shows its end, which holds the most telling part of a name.
    std::string about_row = about ? about : "";
    if (about_row.size() > MESSAGE_LINE_SIZE - 2)
        about_row = "..." + about_row.substr(about_row.size() - (MESSAGE_LINE_SIZE - 5));
    MENU rows[5] = {{text.lines[0], 0, ""},
                    {text.lines[head], 0, ""},
                    {text.lines[head + 1], 0, ""},
                    {nullptr, 0, ""},
                    {nullptr, 0, ""}};
    if (about != nullptr) {
        rows[3] = rows[2];
        rows[2] = rows[1];
        rows[1] = {about_row.c_str(), 0, ""};
    }
    // While the message waits, the mouse acts as in a box menu (the right button is Del).
    const unsigned char remembered = WHERE_CURSOR;
    WHERE_CURSOR = IN_BOX_MENU;
    menu_text_wide = text_2_width;
    menu_text_height = text_2_height;
    Draw_menu_box(rows, 1);
    box_menu_start(rows, 0, 1);
    for (;;) {
        const int code = Get_input();
        if (code == KEY_ESC || code == KEY_DEL) quit_pgm();
        if (code == KEY_ENTER) break;
    }
    if (which_type != 0) quit_pgm();
    restore_screen_area();
    WHERE_CURSOR = remembered;
}

} // namespace

void Error_message(int which_error, int which_type) {
    if (auto f = stand_in<&Error_message>) return f(which_error, which_type);
    show_message(which_error, which_type, nullptr);
}

void Error_message_naming(int which_error, const char* name) {
    show_message(which_error, 0, name);
}

void Big_time_error(const char* line_1, const char* line_2, const char* line_3) {
    setactivepage(0);
    setvisualpage(0);
    clearviewport();
    setcolor(15);
    outtextxy(100, 100, line_1);
    outtextxy(100, 110, line_2);
    outtextxy(100, 120, line_3);
    wait_for_any_input();
    quit_pgm();
}

void Printer_information() {
    const unsigned char remembered = WHERE_CURSOR;
    Do_menu(6);
    wait_for_any_input();
    end_display(remembered);
}

void Scale_information(int height, int width) {
    if (auto f = stand_in<&Scale_information>) return f(height, width);
    HEIGHT = height;
    WIDTH = width;
    SPI = static_cast<float>(width) / Stitchs_per_inch;
    RPI = static_cast<float>(height) / Rows_per_inch;
    const unsigned char remembered = WHERE_CURSOR;
    Do_menu(12);
    wait_for_any_input();
    end_display(remembered);
}

int Info_choice(int which_way, int first, float second) {
    if (auto f = stand_in<&Info_choice>) return f(which_way, first, second);
    WIDTH = first;
    SPI = second;
    return Do_menu(which_way == 101 ? 10 : 11);
}

void Help_stuff(int which_one) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    setfillstyle(SOLID_FILL, 15);
    const int page = spare_page();
    setactivepage(page);
    setvisualpage(page);
    bar(0, 0, 640, 335);
    setcolor(0);
    const int problem = draw_help_page(which_one);
    if (problem != 0) {
        Error_message(problem, 0);
    } else {
        while (Get_input() != KEY_ENTER)
            ;
    }
    if (page == active_page) {
        REDRAW = 1;
    } else {
        setactivepage(active_page);
        setvisualpage(active_page);
    }
}
