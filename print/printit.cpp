// The print job: the print window in grid coordinates, the colour indices in use, the
// glyph table in the destination's orientation, and the hand-over to the printer output
// or, for a print image, to the file writer inside the directory CHTPRT.
#include "print/printit.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "files/encoder.h"
#include "files/filetype.h"
#include "grid/findrow.h"
#include "menus/help.h"
#include "platform/graphics.h"
#include "print/initprt.h"
#include "print/printent.h"
#include "print/printer.h"
#include "shell/printer_desc.h"
#include "shell/view_cursor.h"

int start_printing_j = 0, end_printing_j = 0;
int start_printing_i = 0, end_printing_i = 0;
unsigned char these_symbols[254];
int total_num_symbols = 0;

namespace {

constexpr int NO_PRINT_DIRECTORY = 31;
constexpr int NO_PRINTER = 40;
constexpr int PRINT_IMAGE_TOO_BIG = 49;
constexpr int GIF_MAX_SIDE = 65535; // the header's 16-bit width and height

int clamp(int v, int low, int high) {
    return v < low ? low : v > high ? high : v;
}

// Print images go into CHTPRT under the current directory, made when missing. Returns
// false (after message 31) when it cannot be made current.
bool write_print_image() {
    std::error_code ec;
    std::filesystem::path back = std::filesystem::current_path(ec);
    if (ec) {
        Error_message(NO_PRINT_DIRECTORY, 0);
        return false;
    }
    std::filesystem::path target = print_image_directory(back.string());
    std::filesystem::current_path(target, ec);
    if (ec) {
        std::filesystem::create_directory(target, ec);
        if (!ec) std::filesystem::current_path(target, ec);
        if (ec) {
            Error_message(NO_PRINT_DIRECTORY, 0);
            return false;
        }
    }
    setactivepage(0);
    setvisualpage(0);
    clearviewport();
    Save_now(PRINT_IMAGE);
    std::filesystem::current_path(back, ec);
    return true;
}

} // namespace

std::string print_image_directory(const std::string& dir) {
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) return dir + "CHTPRT";
    return dir + "/CHTPRT";
}

void Find_all_symbols(int marks[255]) {
    for (int z = 0; z < 255; ++z)
        marks[z] = 0;
    for (int j = start_printing_j; j <= end_printing_j; ++j) {
        Find_row(j);
        for (int i = start_printing_i; i <= end_printing_i; ++i) {
            int z = this_row[i];
            if (z != 0 && z < 255) marks[z] = 1;
        }
    }
}

void set_print_area() {
    int H = Horizontal_step_size > 0 ? Horizontal_step_size : 1;
    int V = Vertical_step_size > 0 ? Vertical_step_size : 1;
    start_printing_j = clamp(row_of(PRINT_TOP, H), 0, GRID_ROWS - 1);
    end_printing_j = clamp(row_of(PRINT_BOTTOM, H), start_printing_j, GRID_ROWS - 1);
    start_printing_i = clamp(col_of(PRINT_LEFT, V), 0, GRID_COLS - 1);
    end_printing_i = clamp(col_of(PRINT_RIGHT, V), start_printing_i, GRID_COLS - 1);
    int marks[255];
    Find_all_symbols(marks);
    total_num_symbols = 0;
    for (int z = 0; z < 255; ++z)
        if (marks[z] != 0) these_symbols[total_num_symbols++] = static_cast<unsigned char>(z);
}

void Print_it(int option) {
    set_print_area();
    bool to_printer = option == 3 || option == 4;
    if (to_printer) {
        if (This_Density < 0) {
            Error_message(NO_PRINTER, 0);
            return;
        }
        if (int problem = printer_settings_problem(); problem != 0) {
            Error_message(problem, 0);
            return;
        }
        which_way_printing = COLUMN_GLYPHS;
    } else {
        // A GIF cannot say how big a larger image is: its header would be wrong.
        if (print_image_width() > GIF_MAX_SIDE || print_image_height() > GIF_MAX_SIDE) {
            Error_message(PRINT_IMAGE_TOO_BIG, 0);
            return;
        }
        which_way_printing = ROW_GLYPHS;
    }
    int kept_width = Image_width, kept_height = Image_height;
    init_print_stuff();
    Image_width = kept_width;
    Image_height = kept_height;
    if (to_printer)
        Print_to_printer();
    else
        write_print_image();
}
