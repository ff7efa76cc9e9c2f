// The colour chooser and the palette chooser.
#include "menus/colors.h"

void Colors(int) {}
void Color_palette(int) {}
void fill_sample_colors(int, int samples[14]) {
    for (int e = 0; e < 14; ++e)
        samples[e] = 0;
}
