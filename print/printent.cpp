// The print image's pixel source.
#include "print/printent.h"

int num_symbols_per_line = 1;

int PrtEntry(int) {
    return -1;
}
void Load_line(int count, unsigned char* buf, int value) {
    for (int i = 0; i < count; ++i)
        buf[i] = static_cast<unsigned char>(value);
}
int Load_print_symbol(unsigned char*, int, int) {
    return 0;
}
int Load_symbol_table(unsigned char*, int, int) {
    return 0;
}
int print_image_width() {
    return 1;
}
int print_image_height() {
    return 1;
}
int print_legend_per_line() {
    return 1;
}
