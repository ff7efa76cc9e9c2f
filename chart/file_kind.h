// The kinds of file the chart library writes, as the program's save commands and the
// print image use them.
#pragma once

namespace chart {

// The three kinds of file the program writes.
enum class File_kind {
    picture,     // GIF87a, code size 8: F4
    chart,       // CHTV32 with the settings block (and the thread key block when there is a
                 // key), code size 8: F3, F9
    print_image, // GIF87a, code size 4: the print image
};

} // namespace chart
