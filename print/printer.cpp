// Printer output.
#include "print/printer.h"

void Print_to_printer() {}
int printer_settings_problem() {
    return 0;
}
int printer_max_squares() {
    return 0;
}
