// One-line prompts, number prompts and the file list.
#include "menus/oneline.h"

int One_line_menu(int, char*, std::size_t) {
    return -1;
}
double Get_number(int) {
    return 0.0;
}
int New_ratio(int) {
    return -1;
}
int Get_file_name(int, char*, std::size_t) {
    return -1;
}
int Show_file_name(int, int, char*, std::size_t) {
    return -1;
}
