// Printer output: the print area as ESC/P bit-image graphics, in vertical strips of one
// page width, each strip a ruled grid of glyphs followed by the legend of the glyphs in
// use, sent to the printer stream.
#pragma once

#include <cstdint>

// ---- the fixed bytes of the stream ----
constexpr uint8_t UP_DOWN_LINE = 255;    // a full vertical line, all 8 dots
constexpr uint8_t ACROSS_TOP_LINE = 128; // the top dot only
constexpr uint8_t SPACE = 0;
constexpr uint8_t VM = 51; // "3": the line-spacing command

// ---- operations ----
// Prints the print area with the glyph table loaded in column orientation; message 39
// before each strip. Esc while a strip prints finishes the line, resets the printer and
// stops.
void Print_to_printer();
// Why the printer settings cannot print the print area: 0 when they can, else the
// number of the message that refuses them.
int printer_settings_problem();
// Chart squares across one page at the density in use (0 when it cannot be told).
int printer_max_squares();
