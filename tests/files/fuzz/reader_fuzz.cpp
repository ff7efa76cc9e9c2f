// Feeds any bytes to the reading path of the open command: the header reader, the chart
// settings block, the LZW decoder and the grid loader. Sizes the open command refuses are
// refused here too. After each input the picture extent must lie inside the grid.
#include <cstdint>
#include <cstdlib>

#include "files/decoder.h"
#include "files/version.h"
#include "grid/findrow.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void load(const uint8_t* data, size_t size, int FUNCTION) {
    static gif_source src;
    source_from_memory(&src, data, size);
    int INTERLACED = 0;
    if (version(&INTERLACED, &src) != 0) return;
    if (Image_height > 480 || Image_width > 640 || Image_width == 0 || Image_height == 0) return;
    if (FUNCTION == 11) cht_decode(&src);
    int r = decoder(&src, INTERLACED, 0);
    check(r == 0 || r == -1 || r == -20);
    check(src.next <= src.end);
    if (grid_rows_loaded() > 0) {
        check(start_i >= 0 && end_i <= 639 && start_i <= end_i);
        check(start_j >= 0 && end_j <= 479 && start_j <= end_j);
        check(end_i - start_i + 1 == Image_width && end_j - start_j + 1 == Image_height);
        check(NUM_OF_SYMBOLS >= 0 && NUM_OF_SYMBOLS <= 640L * 480);
    }
    // The same image data for the glyph table's consumer.
    source_from_memory(&src, data, size);
    if (version(&INTERLACED, &src) == 0 && Image_width <= 640) decoder(&src, INTERLACED, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Step sizes from the input's length, so that placement is tried with several.
    Vertical_step_size = 1 + static_cast<int>(size % 3);
    Horizontal_step_size = 1 + static_cast<int>((size / 3) % 4);
    load(data, size, 10);
    load(data, size, 11);
    return 0;
}
