// The unified input and the menu-bar item positions.
#include "shell/getinput.h"

// ---- upper menu bar ----
int MOUSE_FILE_1, MOUSE_FILE_2;
int MOUSE_EDIT_1, MOUSE_EDIT_2;
int MOUSE_SYMBOLS_1, MOUSE_SYMBOLS_2;
int MOUSE_VIEW_1, MOUSE_VIEW_2;
int MOUSE_PRINT_1, MOUSE_PRINT_2;
int MOUSE_INFO_1, MOUSE_INFO_2;
int MOUSE_HELP_1, MOUSE_HELP_2;

// ---- lower menu bar ----
int MOUSE_TOP_1, MOUSE_TOP_2;
int MOUSE_BOTTOM_1, MOUSE_BOTTOM_2;
int MOUSE_FAR_LEFT_1, MOUSE_FAR_LEFT_2;
int MOUSE_FAR_RIGHT_1, MOUSE_FAR_RIGHT_2;
int MOUSE_CENTER_1, MOUSE_CENTER_2;
int MOUSE_UP_1, MOUSE_UP_2;
int MOUSE_DOWN_1, MOUSE_DOWN_2;
int MOUSE_LEFT_1, MOUSE_LEFT_2;
int MOUSE_RIGHT_1, MOUSE_RIGHT_2;

int MOUSE_TOP_ROW_OPTIONS[7];
int MOUSE_BOTTOM_ROW_OPTIONS[10];

int SCALE_OPTIONS[7];
int HEIGHT_UP_RATIO, HEIGHT_DOWN_RATIO, WIDTH_UP_RATIO, WIDTH_DOWN_RATIO;

int Compute_menu_positions() {
    return 0;
}

int Get_input() {
    return 0;
}
