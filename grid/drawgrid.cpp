// The grid view.
#include "grid/drawgrid.h"

void Draw_grid() {}

void clip_2D(int* DONT_DRAW, float* sxa, float* sya, float* sxb, float* syb) {
    (void)sxa;
    (void)sya;
    (void)sxb;
    (void)syb;
    *DONT_DRAW = 0;
}
