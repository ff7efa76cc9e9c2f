// The print job: the print window in grid coordinates, the colour indices it uses, the
// glyph table in the destination's orientation, and the hand-over to the printer output
// or to the file writer for a print image.
#pragma once

#include <string>

// ---- print area (grid numbers, inclusive) ----
extern int start_printing_j, end_printing_j;
extern int start_printing_i, end_printing_i;

// ---- colour indices used in the print area ----
extern unsigned char these_symbols[254]; // ascending, non-zero
extern int total_num_symbols;

// ---- operations ----
// option 1: print image of the whole chart, 2: print image of a section, 3: printer
// output of the whole chart, 4: printer output of a section. The print window
// (PRINT_TOP .. PRINT_RIGHT) is set by the caller.
void Print_it(int option);
// Marks with 1 every colour index that occurs in the print area, all others 0.
void Find_all_symbols(int marks[255]);
// Turns the print window into the print area and collects these_symbols.
void set_print_area();
// The directory that print images go to: dir + separator + "CHTPRT" (a root such as
// "/" or "C:\" gets no second separator).
std::string print_image_directory(const std::string& dir);
