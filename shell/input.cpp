// The command dispatcher, the grid cursor, the menu-bar marker moves and the view
// navigation commands.
#include "shell/input.h"

#include "shell/getinput.h"

void Process_input() {
    Get_input();
}
void Cursor_on_grid(int) {}
void Cursor_on_menu(int) {}
void Place_or_erase(int) {}
void Page_up() {}
void Page_down() {}
void Page_left() {}
void Page_right() {}
void Go_top() {}
void Go_bottom() {}
void Go_far_left() {}
void Go_far_right() {}
void Scroll_up() {}
void Scroll_down() {}
void Scroll_left() {}
void Scroll_right() {}
void Back_to_center() {}
