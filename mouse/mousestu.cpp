// The mouse driver's use, the grid cursor picture and the menu-bar marker.
#include "mouse/mousestu.h"

unsigned char LEFTIE_MOUSE = 0;
int mouse_movement_x = 1, mouse_movement_y = 1;
int x_move = 0, y_move = 0;
int HIT_LEFT_BUTTON = 0, HIT_RIGHT_BUTTON = 0;
int LEFT_BUTTON_DOWN = 0, RIGHT_BUTTON_DOWN = 0;
std::vector<unsigned char> cursor_here;
int prev_x_cursor = 0, prev_y_cursor = 0;
std::vector<unsigned char> menu_marker;
int prev_x_menu = 0, prev_y_menu = 0;

void mouse_status(int, int, int) {}
void set_mouse(int) {}
void Undo_cursor_here() {
    cursor_here.clear();
}
int Check_mouse() {
    return 0;
}
void Set_Menu_options() {}
void Reset_Menu_options() {}
void Set_Scale_options(int, int) {}
int Lower_bar_item_at(int) {
    return 0;
}
int Marked_item_code(int) {
    return 13;
}
