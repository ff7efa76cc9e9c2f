// The LZW encoder: image data of variable-width codes in sub-blocks of 254 bytes, with
// an open-addressed hash table of 5003 slots.
#pragma once

#include "files/encoder.h"

// ---- operations ----
// Writes the image data sub-blocks with initial code width init_bits (code size + 1),
// ending with the sub-block that holds the end code (the block terminator is not
// written). Pixels come from PrtEntry when TYPE is 12, from NextEntry otherwise.
// Returns the number of pixels encoded.
long compress(int init_bits, gif_sink* outfile, int TYPE);
// The same with any pixel source.
long compress_from(int init_bits, gif_sink* outfile, pixel_source source);
// Appends one code of the current width to the data.
void output(int code);
