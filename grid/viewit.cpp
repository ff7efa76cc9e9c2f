// The picture view: the chart shown small on the tall canvas with its option line, the
// movable box and the print area, and the scale and resize windows.
#include "grid/viewit.h"

#include "platform/graphics.h"

unsigned int scroll_amount = 0;
int visible_top = 0, visible_bottom = 0;
int start_drawing_i = 0, end_drawing_i = 0, start_drawing_j = 0, end_drawing_j = 0;
unsigned int scu = 0, scd = 0, sru = 0, srd = 0;

int View_grid(int for_what, int what, int new_size) {
    (void)for_what;
    (void)what;
    (void)new_size;
    return 2;
}

int Show_new_size(int what_to_do, int now, int now_2, int mode) {
    (void)what_to_do;
    (void)now;
    (void)now_2;
    (void)mode;
    return 0;
}

int Calculate_new_drawing(int which_way, int start_here, int for_what) {
    (void)which_way;
    (void)start_here;
    (void)for_what;
    return 1;
}

int Scroll_image(int do_what, int when, int when_2, int for_what) {
    (void)do_what;
    (void)when;
    (void)when_2;
    (void)for_what;
    return 0;
}

void Scroll_memory() { crtc_set_display_start(static_cast<uint16_t>(scroll_amount)); }

void Plot_point(int x, int y, int color) { bios_write_pixel(x, y, color); }
