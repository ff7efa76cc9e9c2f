// The import command: any picture the import library reads (PNG, JPEG, WebP, TIFF, HEIF,
// AVIF, GIF) made into a chart in thread colours, as gifcht-convert makes it, and opening
// a file named on the command line.
#pragma once

#include <string>

// ---- what the user answers ----
struct Import_answers {
    int stitches = 0;            // across; 0 takes the default size for the picture
    int colours = 12;            // 1..253
    std::string threads = "dmc"; // a thread range's option value, or "" for free colours
};

// ---- operations ----
// Ctrl-O and the File menu's last item: the file list of every picture in the current
// directory, then "STITCHES ACROSS", "NUMBER OF COLOURS" and the THREADS menu, each with
// its default; Esc at any of them changes nothing. 0 when a chart was made, -1 when
// cancelled, else the number of the message shown.
int Import_picture();
// Makes the chart from the picture file at path with those answers and puts it in place
// of the current one as one change (Ctrl-Z gives the old chart back), its file name the
// picture's with ".cht". "WORKING" and a dot per step while it runs; a picture that
// cannot be read gets a message and nothing changes. 0 when done, else the message number.
int Import_picture_file(const std::string& path, const Import_answers& answers);
// A file named on the command line, after start-up: a chart file opened as F2 opens it,
// a GIF as F1 does, any other picture imported with the default answers. A file that
// cannot be opened gets its message and the chart stays empty. 0 when opened.
int Open_named_file(const std::string& path);
