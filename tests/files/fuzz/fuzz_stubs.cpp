// What the reading path needs from the rest of the program, for the fuzzing target: the
// view and gauge settings it writes, and graphics calls that only draw.
#include "platform/graphics.h"
#include "print/loadprt.h"
#include "shell/initiali.h"

float center_x, center_y, cursor_x, cursor_y;
float Stitchs_per_inch = 10.0f, Rows_per_inch = 10.0f;
int Dash_line_across = 10, Dash_line_up_down = 10;

int palette_set[16];
void setpalette(int index, int color) {
    if (index >= 0 && index < 16) palette_set[index] = color;
}
void setcolor(int) {}
void outtextxy(int, int, const char*) {}
void clearviewport() {}

// The glyph-table loader takes rows of at most 8 pixels; here it only checks them.
int Load_Prt_table(unsigned char* pixels, int linelen, int, int) {
    volatile unsigned sum = 0;
    for (int i = 0; i < linelen; ++i)
        sum = sum + pixels[i];
    return 0;
}
