// The thread key block of a chart file (its byte format is described in chart/codec.h).
#pragma once

#include <cstdint>
#include <vector>

#include "chart/bytes.h"
#include "chart/chart.h"

namespace chart {

// The key that the data lines of a key block give (the lines and the crc32 line, as the
// block's sub-blocks hold them joined); an empty key when they do not check.
Thread_key parse_key_lines(const std::vector<uint8_t>& lines);
// Reads what follows a chart file's image data: the key block when one stands there,
// sound and of a version this reader knows; otherwise an empty key. The source may be
// left anywhere after the image data.
Thread_key read_key_block(Byte_source& in);

} // namespace chart
