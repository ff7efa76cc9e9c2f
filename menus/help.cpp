// Numbered messages, the last-resort screen, information displays and help pages.
#include "menus/help.h"

#include "shell/quitpgm.h"

void Error_message(int, int) {}
void Big_time_error(const char*, const char*, const char*) {
    quit_pgm();
}
void Printer_information() {}
void Scale_information(int, int) {}
int Info_choice(int, int, float) {
    return 0;
}
void Help_stuff(int) {}
