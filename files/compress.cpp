// The LZW encoder.
#include "files/compress.h"

long compress(int, gif_sink*, int) {
    return 0;
}
long compress_from(int, gif_sink*, pixel_source) {
    return 0;
}
void output(int) {}
