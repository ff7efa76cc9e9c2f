// Reading the header of a picture or chart file.
#include "files/version.h"

int VERSION = 0;

int version(int*, gif_source*) {
    return -1;
}
int Getnextbytes(gif_source*) {
    return -1;
}
void colormap(gif_source*, int) {}
int imageinf(gif_source*, int*) {
    return -1;
}
void cht_decode(gif_source*) {}
int ega_color_of(int, int, int) {
    return 0;
}
void rgb_of_ega(int, unsigned char rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0;
}
