// The LZW encoder of the image data: variable-width codes of code size + 1 up to 12 bits
// in data sub-blocks of 254 bytes, the strings found through an open-addressed hash table
// of 5003 slots (for code sizes up to 4, a direct table of each string's children).
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "chart/bytes.h"

namespace chart {

// Gives the encoder the image's pixels a run at a time, top row first: each call the
// next run (a row, or any part of the pixels), an empty run when the image is complete.
// The pixels of a run must stay in place until the next call.
using Pixel_runs = std::function<std::span<const uint8_t>()>;

// How the encoder finds the strings it knows: the fastest way for the code size (a direct
// table of children for code sizes up to 4, the hash above), or the hash alone. Both give
// the same bytes; the hash alone is there to show that they do.
enum class String_lookup { fastest, hash_only };

// Writes the code size byte, the image data sub-blocks and the block terminator, the
// pixels taken from next_run until it gives an empty run. Pixel values are taken modulo
// 256. Returns the number of pixels encoded.
long encode_image(Byte_sink& out, int code_size, const Pixel_runs& next_run,
                  String_lookup lookup = String_lookup::fastest);

} // namespace chart
