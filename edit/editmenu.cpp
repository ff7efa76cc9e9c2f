// The edit menu and its whole-chart operations.
#include "edit/editmenu.h"

void Edit_menu() {}
void Delete_this_section(int, int) {}
void Clear_this_row(int) {}
void Clear_this_col(int) {}
void Replace_symbol(int, int) {}
void Shift_it(int) {}
void Shift_now(int, int, int, int) {}
void Pause_and_wait() {}
void Change_Prompts() {}
