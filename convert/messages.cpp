/*
 * Turns the error codes of the chart, import and pattern libraries into a Failure, a name and one
 * line of text. Each failure_of chooses the name and leaves the wording to chart_text, import_text
 * or pattern_text, which switch on the code and read the error's fields that go with it.
 * option_name gives an option its command line spelling, used as the Failure's name or inside its
 * text. The switches have no default case; the return after each one answers for a value they do
 * not list.
 */
#include "convert/messages.h"

#include <cstring>
#include <sstream>

namespace convert {

namespace {

// A stream drops needless zeros, so 0.5 stays "0.5" where std::to_string would give "0.500000". It
// keeps six significant digits and turns to exponents above that: 1000000 would read "1e+06",
// which is why the pixel limits are divided by a million before they come here.
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string pixels(long width, long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The meaning of limit depends on the code: the most rows or stitches allowed for too_high and
// too_wide, but the chart's own number of rows for cut_short.
std::string chart_text(const chart::Error& e) {
    using chart::Error_code;
    switch (e.code) {
    case Error_code::cannot_open:
        return "the file cannot be opened";
    case Error_code::not_a_picture:
        return "not a picture or chart file";
    case Error_code::too_high:
        return "the picture has more than " + std::to_string(e.limit) + " rows";
    case Error_code::too_wide:
        return "the picture is wider than " + std::to_string(e.limit) + " stitches";
    case Error_code::no_pixels:
        return "the picture has no pixels or its image data is damaged";
    case Error_code::no_rows:
        return "the picture's image data ends before its first row";
    // With found 120 and limit 200 this reads "ends in row 120 of 200".
    case Error_code::cut_short:
        return "the chart is cut short: its image data ends in row " + std::to_string(e.found) +
               " of " + std::to_string(e.limit);
    case Error_code::bad_code_size:
        return "the image data has a code size outside 2 to 9";
    case Error_code::no_memory:
        return "there is not enough memory";
    }
    return "the chart cannot be read";
}

std::string import_text(const import::Error& e) {
    using import::Error_code;
    switch (e.code) {
    // system_error has to hold an errno value, saved when the open failed; errno itself may have
    // changed by now.
    case Error_code::cannot_open:
        return std::strerror(e.system_error);
    case Error_code::is_directory:
        return "is a directory, not a picture";
    case Error_code::empty:
        return "the file is empty";
    case Error_code::unknown_format:
        return "not a picture (no format that libvips reads)";
    // The detail opens the sentence here, so it must be the name of the format; under other codes
    // it is a phrase put in brackets.
    case Error_code::format_not_read:
        return e.detail + " pictures are not read (only PNG, JPEG, WebP, TIFF, HEIF/HEIC, AVIF "
                          "and GIF)";
    case Error_code::damaged:
        return "damaged or cut short (" + e.detail + ")";
    case Error_code::refused_by_libvips:
        return "too large or damaged: libvips cannot open it";
    // A limit of 100000000 is shown as "100 million"; the detail tells what that limit applies to.
    case Error_code::too_large:
        return "too large: " + pixels(e.width, e.height) + " pixels (at most " +
               number(e.limit / 1e6) + " million in " + e.detail + ")";
    case Error_code::not_reduced:
        return "the picture could not be reduced";
    case Error_code::gif_no_memory:
        return "not enough memory to read the GIF";
    case Error_code::gif_ends_early:
        return "damaged or cut short (the GIF ends early)";
    case Error_code::gif_no_colour_table:
        return "damaged GIF (an image without a colour table)";
    case Error_code::gif_bad_image_data:
        return "damaged GIF (bad image data)";
    case Error_code::gif_unreadable:
        return "damaged GIF (not readable)";
    case Error_code::gif_damaged:
        return "damaged GIF (" + e.detail + ")";
    case Error_code::gif_plain_text:
        return "a GIF with a plain-text block (text for the viewer to draw) is not read";
    case Error_code::gif_short_control_block:
        return "damaged GIF (a short graphic control block)";
    case Error_code::gif_unknown_block:
        return "damaged GIF (an unknown block)";
    case Error_code::gif_code_size:
        return "damaged GIF (a code size of " + std::to_string(e.found) + "; at most " +
               number(e.limit) + ")";
    case Error_code::gif_colour_index:
        return "damaged GIF (a colour index past its colour table)";
    case Error_code::gif_no_pixels:
        return "no pixels: the GIF's screen is " + pixels(e.width, e.height);
    case Error_code::gif_screen_too_large:
        return "too large: a GIF screen of " + pixels(e.width, e.height) +
               " pixels (at most a hundred million)";
    // Width and height describe one image of the frame, while the limit is for the images of the
    // first frame together.
    case Error_code::gif_too_many_pixels:
        return "too large: GIF images of more than " + number(e.limit / 1e6) +
               " million pixels in the first frame (one of " + pixels(e.width, e.height) + ")";
    // Reads on from the option that failure_of puts in front. With found 700, makes_rows false and
    // limit 640 the line is "--width: makes 700 stitches; a chart has 1 to 640".
    case Error_code::size_out_of_range:
        return "makes " + std::to_string(e.found) + (e.makes_rows ? " rows" : " stitches") +
               "; a chart has 1 to " + number(e.limit);
    }
    return "the picture cannot be read";
}

std::string pattern_text(const pattern::Error& e) {
    using pattern::Error_code;
    using pattern::Option;
    switch (e.code) {
    case Error_code::no_stitches:
        return "the chart has no stitches";
    // The option's name goes into the text because failure_of uses the output file as the name for
    // pattern errors. The inner switch only chooses the wording and the unit; the bounds come from
    // the error itself, so they are not repeated here.
    case Error_code::option_out_of_range: {
        const std::string name = option_name(e.option);
        const std::string from = number(e.minimum), to = number(e.maximum);
        switch (e.option) {
        case Option::cell_mm:
            return name + " must be between " + from + " and " + to + " mm";
        case Option::strands:
            return name + " must be between " + from + " and " + to;
        case Option::fabric_count:
            return name + " must be a count between " + from + " and " + to;
        // The lower bound is excluded here, unlike the "between" of the options above, and the
        // words say so.
        case Option::yarn_per_stitch_cm:
            return name + " must be more than " + from + " and at most " + to + " cm";
        // A title is bounded by its length, so the minimum is not mentioned.
        case Option::title:
            return name + " must be at most " + to + " characters";
        }
        // Reached for an option without wording of its own; without this return, control would run
        // on into the next case.
        return name + " is out of range";
    }
    case Error_code::no_font_library:
        return "FreeType cannot start";
    case Error_code::font_missing:
        return "cannot load the font " + e.path;
    case Error_code::cairo_drawing:
        return "cairo cannot draw the pattern: " + e.detail;
    case Error_code::cairo_output:
        return "cairo cannot make the PDF: " + e.detail;
    }
    return "the pattern cannot be made";
}

} // namespace

// The field tells which option asked for the size, so that the user is pointed to --width when the
// width was given, not to the --stitches it was turned into.
std::string option_name(import::Size_field field) {
    switch (field) {
    case import::Size_field::stitches:
        return "--stitches";
    case import::Size_field::rows:
        return "--rows";
    case import::Size_field::width:
        return "--width";
    case import::Size_field::height:
        return "--height";
    }
    // Not reached for the four fields above; it gives the function a result for any other value.
    return "--stitches";
}

std::string option_name(pattern::Option option) {
    switch (option) {
    case pattern::Option::cell_mm:
        return "--cell";
    case pattern::Option::strands:
        return "--strands";
    case pattern::Option::fabric_count:
        return "--fabric";
    case pattern::Option::yarn_per_stitch_cm:
        return "--yarn-per-stitch";
    case pattern::Option::title:
        return "--title";
    }
    return "--cell";
}

Failure failure_of(const chart::Error& error, const std::string& input) {
    return {input, chart_text(error)};
}

// The text alone would not show where the size came from, so the name must be the option: the same
// picture can be converted with another size.
Failure failure_of(const import::Error& error, const std::string& input) {
    // A size that cannot be made is the option's fault, not the file's.
    if (error.code == import::Error_code::size_out_of_range)
        return {option_name(error.field), import_text(error)};
    return {input, import_text(error)};
}

// By now the chart has been made, so the line names the output and not the input.
Failure failure_of(const pattern::Error& error, const std::string& output) {
    return {output, pattern_text(error)};
}

} // namespace convert
