// Reading and writing picture files, chart files and print images to and from a Chart,
// with errors as values. The whole-file functions here are what the converter, the
// pattern writer and the tests use; the program's own commands use the streaming layer
// beneath them (header, settings block, image data with a row consumer or a pixel source
// passed in) so that they keep their order of effects.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "chart/bytes.h"
#include "chart/chart.h"
#include "chart/decoder.h"
#include "chart/encoder.h"
#include "chart/file_kind.h"
#include "chart/header.h"

namespace chart {

// Why a read failed. The program maps these to its numbered messages, the converter to
// its own words.
enum class Error_code {
    cannot_open,   // the file cannot be opened or read
    not_a_picture, // no "G" or "C" first, no image where it belongs, the data ends first
    too_high,      // more than MAX_HEIGHT rows
    too_wide,      // more than MAX_WIDTH stitches
    no_pixels,     // an image without pixels, or damaged image data
    no_rows,       // image data that ends (or holds the end code) before its first row
    cut_short,     // image data that ends before its last row, when the whole is asked for
    bad_code_size, // a code size outside 2..9
    no_memory,
};

// A failure as a value: its code and what explains it.
struct Error {
    Error_code code;
    std::string path{};   // the file read by name; empty for bytes in memory
    int system_error = 0; // cannot_open: the errno the system gave
    int found = 0; // too_high: the rows; too_wide: the stitches across; cut_short: the row
                   // (1 the top) in which the data ends
    int limit = 0; // too_high: MAX_HEIGHT; too_wide: MAX_WIDTH; cut_short: the rows
};

template <class T> using Result = std::variant<T, Error>;

// Reads a picture file (GIF87a or GIF89a, the first image) or a chart file (CHTV32 and
// earlier chart versions) from its bytes. A picture file keeps the default symbol colours,
// gauge and grid lines; its colour table gives the palette by the program's palette rule.
// A chart file's thread key block (the key and the pattern settings) and stitches block
// are read when they are present and sound; a damaged or unknown block is passed over
// whole (no key and the default settings, or no stitches beyond the full crosses).
Result<Chart> read_chart(std::span<const uint8_t> bytes);
Result<Chart> read_chart_file(const std::string& path);

// Whether a file is read as a chart file (its settings block and thread key block read):
// as its first byte says ("C"), or as the command that opens it says.
enum class Read_as { signature, picture, chart };

// How a file is read besides the whole-file way: for a program that shows what it reads
// as it goes (the palette at once, a progress mark per row) and keeps settings the file
// does not hold.
struct Read_options {
    Read_as as = Read_as::signature;
    // The palette, symbol colours, gauge and grid lines that the file's own are applied
    // to (a picture sets palette entries only, an old chart file no gauge); a blank
    // chart's when not given. The size, the stitches and the key are always the file's.
    const Chart* start = nullptr;
    // Once the header has been read, whether the file is accepted or not: what it held
    // (the version, the image descriptor), and the chart with the colour tables applied
    // to its palette.
    std::function<void(const Header& header, const Chart& chart)> on_header;
    // Once the file is accepted and its settings block read, before the image data: the
    // chart with every setting the file holds before its stitches.
    std::function<void(const Chart& chart)> on_settings;
    // Each row as it is decoded: its row in the picture (an interlaced image's rows come
    // in their passes) and its pixels (a shorter last row when the data ends inside it).
    std::function<void(int y, std::span<const uint8_t> row)> on_row;
    // Whether the chart read keeps its stitches (a caller that takes them row by row may
    // do without).
    bool keep_stitches = true;
    // The decoder's buffers, for a caller that reads file after file.
    Decode_memory* memory = nullptr;
    // Whether image data that ends before its last row is refused (cut_short) rather than
    // read as far as it goes, the rest of the chart empty.
    bool whole_image = false;
};
// Reads a picture or chart file from the source as read_chart does, with the options.
// The hooks have been called as far as the read went when it fails.
Result<Chart> read_chart(Byte_source& in, const Read_options& options);

// The whole file of that kind, with exactly the bytes the program writes for a chart of
// these stitches and settings: a picture file, a chart file (its key block only when the
// key has an entry or the pattern settings are not the defaults, its stitches block only
// when there are extras), or a print image (code size 4: every stitch must be below 16).
std::vector<uint8_t> write_chart(const Chart& chart, File_kind kind);

// How a picture file may be written besides the program's own way.
struct Write_options {
    // A colour table of 256 entries, not 16: entries 0..15 the palette, entry v >= 16 the
    // palette colour that stitch value v is drawn in when nothing has changed it
    // (default_symbol_color), so that other readers show every stitch as F1 does.
    bool full_color_table = false;
};
std::vector<uint8_t> write_chart(const Chart& chart, File_kind kind, const Write_options& options);
// The same, with on_row called with each row's index (0 for the top row) once the row has
// gone to the encoder: the progress of the write, for a program that shows it.
std::vector<uint8_t> write_chart(const Chart& chart, File_kind kind, const Write_options& options,
                                 const std::function<void(int row)>& on_row);

// A picture file or a print image whose pixels are not a chart's stitches but come from
// pixels a run at a time as they are made (the print image): the header for width x
// height with the palette, the image data of every pixel pixels gives (rows beyond the
// height included), the trailer. The number of pixels written.
long write_picture(Byte_sink& out, File_kind kind, int width, int height,
                   const std::array<uint8_t, PALETTE_SIZE>& palette, const Pixel_runs& pixels);

// The thread key block follows the image data of a chart file, before the trailer: a GIF
// application extension (0x21 0xFF, 11 bytes "GIFCHTKY1.0"), data sub-blocks holding
// UTF-8 lines "index\tbrand\tcode\tname\trrggbb\n" (index 1..253, rrggbb lower-case hex)
// followed by one line "crc32 xxxxxxxx\n" (zlib's CRC-32 of the lines before it), then
// the block terminator. Readers that do not know it stop at the image data or skip it as
// an extension; a block whose CRC or lines do not check is ignored whole. The stitches
// block (chart/stitches_block.h) follows it in the same form, identifier "GIFCHTST1.0".
//
// A chart whose pattern settings are not the defaults writes "GIFCHTKY1.1" instead, and
// after the thread lines one line "name\tvalue\n" for each setting: title (text), paper
// (a4, letter), cell (mm), style (colour, symbols, both), numbering (cross-stitch,
// knitting-flat, knitting-round), fabric (a count; no line when unset), strands (1..6),
// yarn-per-stitch (cm; no line when unset). Numbers are decimal with a point. A reader
// passes over a setting it does not know, or a value out of range, and keeps the rest.
std::vector<uint8_t> key_block(const Thread_key& key);
std::vector<uint8_t> key_block(const Thread_key& key, const Pattern_settings& pattern);

} // namespace chart
