// The program's numbers for the kinds of file: Load_symbols and Save_now take them,
// and the messages and menus that name a kind count on these values.
#pragma once

enum File_type : int {
    PICTURE_FILE = 10, // a GIF picture: F1 opens, F4 saves
    CHART_FILE = 11,   // a chart file with its settings: F2 opens, F3 and F9 save
    PRINT_IMAGE = 12,  // the print image, written by the print job
    ANY_PICTURE = 13,  // any picture the import reads (PNG, JPEG, WebP, TIFF, HEIF, AVIF, GIF)
};
