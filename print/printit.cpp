// The print job.
#include "print/printit.h"

int start_printing_j = 0, end_printing_j = 0;
int start_printing_i = 0, end_printing_i = 0;
unsigned char these_symbols[254];
int total_num_symbols = 0;

void Print_it(int) {}
void Find_all_symbols(int marks[255]) {
    for (int i = 0; i < 255; ++i)
        marks[i] = 0;
}
void set_print_area() {}
std::string print_image_directory(const std::string& dir) {
    return dir + "/CHTPRT";
}
