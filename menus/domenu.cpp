// Box menus: loading the menu files, the symbol menu, drawing and the key loop.
#include "menus/domenu.h"

std::vector<unsigned char> Restore;
std::vector<unsigned char> highlight_bar;
int menu_text_wide = 0, menu_text_height = 0;
uint8_t menulen = 0;
uint8_t menucount = 0;
int WIDTH = 0, HEIGHT = 0;
float SPI = 0.0f, RPI = 0.0f;
char info_width[5], info_height[5];
char info_spi[7], info_rpi[7];
char info_inches_wide[7], info_inches_high[7];
char info_dash_across[4], info_dash_up_down[4];

void save_screen_area(int, int, int, int) {}
void restore_screen_area() {}
void Initialize_menus() {}
void Load_menu(int, MENU* menu_list, menu_item_block&) {
    menu_list[0] = MENU{nullptr, 0, ""};
}
void Load_symbol_menu(MENU* menu_list) {
    menu_list[0] = MENU{nullptr, 0, ""};
}
void Convert_float(char buffer[7], float) {
    buffer[0] = '\0';
}
int Do_menu(int) {
    return 0;
}
void Draw_menu_box(const MENU*, int) {}
int box_menu_start(const MENU*, int, int) {
    return 0;
}
int box_select(const MENU*, int) {
    return 0;
}
void highlight(int) {}
void scroll(int, int, const MENU*) {}
