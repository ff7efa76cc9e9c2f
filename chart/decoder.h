// The LZW decoder of the image data: the code size byte and the data sub-blocks are read
// from a byte source and every decoded row is handed to a row consumer.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "chart/bytes.h"

namespace chart {

// Takes one decoded row: its colour indices (a short last row when the data ends inside
// a row) and whether it is the first row of the image. A negative result stops the decode.
using Row_consumer = std::function<int(std::span<const uint8_t> row, bool first)>;

enum class Decode_end {
    complete,      // the end code, the end of the data, or every row of the image given
    no_code_size,  // the data ended before the code size byte
    bad_code_size, // a code size outside 2..9
    no_memory,     // the buffers could not be had
    stopped,       // the consumer's negative result (in Decode_result::stop)
};

struct Decode_result {
    Decode_end end = Decode_end::complete;
    int stop = 0; // the consumer's result when it stopped the decode
};

// The decoder's large buffers (the joined image data and the decoded pixels), kept by a
// caller that decodes image after image so that each decode reuses them rather than
// taking them afresh.
struct Decode_memory {
    std::vector<uint8_t> joined;
    std::vector<uint8_t> output;
};

// The row of the picture that the n-th row stored of an interlaced image of h rows is:
// the passes of every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd
// from 1. h for a row past the image.
int interlaced_row(int n, int h);

// Decodes the image data at the source's position into rows of width pixels and gives
// them to consume, in the order they are stored (interlaced images in their passes).
// Decoding ends at the end code, at the end of the data, at an empty sub-block, or once
// height rows have been given: what follows them cannot change the image. An image
// without pixels (width or height 0) gives no rows. Once the code size is read, the
// source is left after the block terminator (or at the end of the data), whichever way
// the decode ends.
// memory, when given, holds the buffers between decodes.
Decode_result decode_image(Byte_source& in, int width, int height, const Row_consumer& consume,
                           Decode_memory* memory = nullptr);

} // namespace chart
