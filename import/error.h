// Why a picture could not be brought in, as a value: a code and what explains it. The
// converter puts it in its own words; nothing here is meant to be shown as it stands but
// the loader's own reason (detail), which only a person reads.
#pragma once

#include <string>
#include <variant>

namespace import {

enum class Error_code {
    cannot_open,        // the system would not open or read the file (system_error)
    is_directory,       // the name is a directory
    empty,              // the file holds no bytes
    unknown_format,     // no loader of libvips reads it
    format_not_read,    // a format that is not read (detail: its name)
    damaged,            // a loader failed on it: detail holds the loader's reason
    refused_by_libvips, // libvips refused its header without a reason (too large or damaged)
    too_large,          // width x height pixels, more than limit (detail: "a PNG", ...)
    not_reduced,        // the scaled picture came back without its pixels

    // GIF pictures, read with giflib.
    gif_no_memory,           // not enough memory to read it
    gif_ends_early,          // the data ends before the screen or an image is described
    gif_no_colour_table,     // an image with neither a local nor a global colour table
    gif_bad_image_data,      // the image data cannot be decoded
    gif_unreadable,          // giflib cannot read it for another reason
    gif_damaged,             // libvips' GIF loader failed: detail holds its reason
    gif_plain_text,          // a plain-text block: text the viewer would draw
    gif_short_control_block, // a graphic control block too short to read
    gif_unknown_block,       // a block that is neither an image nor an extension
    gif_code_size,           // an LZW code size of found, more than limit
    gif_colour_index,        // a colour index past its colour table
    gif_no_pixels,           // a logical screen of width x height without pixels
    gif_screen_too_large,    // a logical screen of width x height pixels, more than limit
    gif_too_many_pixels,     // the first frame's images decode more than limit pixels; one
                             // of them is width x height

    // The size asked for the chart (chart_size).
    size_out_of_range, // the request's field makes found stitches or rows, outside 1..limit
};

// Which part of a size request made a size out of range.
enum class Size_field { stitches, rows, width, height };

struct Error {
    Error_code code;
    std::string path{};         // the picture file, when one was read
    int system_error = 0;       // cannot_open: the errno the system gave
    long width = 0, height = 0; // too_large, gif_no_pixels, gif_screen_too_large
    long found = 0;             // gif_code_size: the code size; size_out_of_range: the size
    double limit = 0;           // the most accepted: pixels, a code size, stitches or rows
    Size_field field = Size_field::stitches; // size_out_of_range: what asked for the size
    bool makes_rows = false;                 // size_out_of_range: found counts rows
    std::string detail{}; // damaged, gif_damaged: the loader's reason; format_not_read,
                          // too_large: the format
};

template <class T> using Result = std::variant<T, Error>;

} // namespace import
