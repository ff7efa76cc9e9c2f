// Why a pattern could not be made, as a value: a code and what explains it. The converter
// and the program put it in their own words.
#pragma once

#include <string>

namespace pattern {

enum class Error_code {
    no_stitches,         // the chart has no stitches
    option_out_of_range, // an option's value outside minimum..maximum
    no_font_library,     // FreeType cannot start
    font_missing,        // a font file (path) cannot be loaded
    cairo_drawing,       // cairo failed drawing the pages (detail: cairo's status)
    cairo_output,        // cairo failed making the PDF (detail: cairo's status)
};

// The options a pattern checks, by what they are.
enum class Option { cell_mm, strands, fabric_count, yarn_per_stitch_cm, title };

struct Error {
    Error_code code;
    Option option = Option::cell_mm; // option_out_of_range: which one
    double minimum = 0, maximum = 0; // option_out_of_range: its range
    bool minimum_excluded = false;   // option_out_of_range: the value must exceed minimum
    std::string path{};              // font_missing: the font file
    std::string detail{};            // cairo_drawing, cairo_output: cairo's own words
};

} // namespace pattern
