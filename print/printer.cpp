// Printer output: ESC/P bit-image graphics strip by strip. Each strip is a
// ruled grid of glyphs, one graphics line of 8-dot columns per repetition of a
// grid row and one dot row of ruling under it, followed by the legend of the
// glyphs in use.
#include "print/printer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "grid/findrow.h"
#include "menus/help.h"
#include "platform/event_codes.h"
#include "platform/pcbios.h"
#include "print/initprt.h"
#include "print/printit.h"
#include "shell/getinput.h"
#include "shell/printer_desc.h"

namespace {

constexpr uint8_t ESC = 27;
constexpr uint8_t LF = 10;
constexpr int LEGEND_ENTRY_COLUMNS = 63; // a glyph, its gap and six groups of nine
constexpr int MAKE_PRINTER_READY = 39;
constexpr int PRINTER_NOT_REACHED = 48; // the printer path cannot be opened or written
constexpr int NO_PRINTER = 40;
// The printer description cannot print (zero pins, density or width, a page of
// more than 255 squares, line spacings that do not fit the spacing command).
constexpr int PRINTER_UNUSABLE = 46;
// A stitch of the current gauge is wider than a page.
constexpr int STITCH_TOO_WIDE = 47;

// The line spacings in 216ths of an inch.
struct spacings {
    int FORM_FEED_8 = 0;  // one graphics line
    int FORM_FEED_1 = 0;  // one dot row
    int FORM_FEED_24 = 0; // the gap before the legend
};

// Reckoned wide and held within what the spacing command can take, so that no printer
// description overflows them; a spacing beyond one byte is refused before printing.
spacings line_spacings() {
    spacings sp;
    if (pins_per_inch <= 0) return sp;
    const long long eighths = static_cast<long long>(pins) * 216 / pins_per_inch;
    const long long most = 0x10000;
    sp.FORM_FEED_8 = static_cast<int>(std::clamp(eighths, -most, most));
    sp.FORM_FEED_1 = sp.FORM_FEED_8 / 8;
    sp.FORM_FEED_24 = sp.FORM_FEED_1 * 24;
    return sp;
}

// Squares across the page before they are held in 8 bits (more than 255 is refused, so
// a count beyond that is held at 256).
long squares_across() {
    if (This_Density < 0 || This_Density > 2) return 0;
    const double squares = Print_densities[This_Density] * page_width / 9.0;
    if (std::isnan(squares)) return 0;
    return static_cast<long>(std::clamp(squares, -256.0, 256.0));
}

// The bytes of the stream go out a graphics line at a time.
class printer_stream {
  public:
    void put(int byte) { bytes_.push_back(static_cast<uint8_t>(byte)); }
    void put(int byte, int count) {
        bytes_.insert(bytes_.end(), count, static_cast<uint8_t>(byte));
    }
    void put_bytes(const unsigned char* bytes, int count) {
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }
    void reset() { put(ESC), put('@'), put(LF); }
    void spacing(int n) { put(ESC), put(VM), put(n); }
    void graphics(uint8_t g, int count) { put(ESC), put(g), put(count % 256), put(count / 256); }
    void send() {
        if (!bytes_.empty() && !printer_write(bytes_.data(), bytes_.size())) failed_ = true;
        bytes_.clear();
    }
    // The printer could not be opened or written to.
    bool failed() const { return failed_; }
    void flush() {
        send();
        printer_flush();
    }

  private:
    std::vector<uint8_t> bytes_;
    bool failed_ = false;
};

struct strip_job {
    printer_stream out;
    spacings sp;
    uint8_t g = 0; // the graphics command character
    int V = 1, H = 1;
    bool ABORT = false;
};

// One repetition of a grid row: the graphics line of glyphs, then (unless Esc
// was pressed) the ruling dot row under it. False when the user stopped
// printing.
bool print_row_line(strip_job& job, int j, int ruling, int start_here, int end_here, int N) {
    printer_stream& out = job.out;
    out.put(LF);
    out.spacing(job.sp.FORM_FEED_8);
    out.graphics(job.g, N);
    out.put(UP_DOWN_LINE);
    Find_row(j);
    const unsigned char* row = this_row;
    for (int k = start_here; k <= end_here; ++k) {
        if (Get_input() == KEY_ESC) job.ABORT = true;
        const unsigned char* glyph = print_glyph(row[k]);
        for (int c = 1; c <= job.V; ++c) {
            out.put_bytes(glyph, 8);
            out.put(c == job.V ? UP_DOWN_LINE : SPACE);
        }
    }
    out.put(LF);
    if (job.ABORT) {
        out.reset();
        out.flush();
        return false;
    }
    out.spacing(job.sp.FORM_FEED_1);
    out.graphics(job.g, N);
    out.put(ACROSS_TOP_LINE);
    int square = 9 * job.V;
    for (int m = 1; m < N; ++m)
        out.put(m % square == 0 ? ACROSS_TOP_LINE : ruling);
    out.send();
    return true;
}

// The legend under a strip: L glyphs a line, each in 63 columns.
void print_legend(strip_job& job, int N) {
    int L = N / LEGEND_ENTRY_COLUMNS;
    if (L < 1) L = 1;
    int symbol_table_bytes = LEGEND_ENTRY_COLUMNS * L;
    for (int a = 0; a < total_num_symbols;) {
        job.out.graphics(job.g, symbol_table_bytes);
        for (int n = 0; n < L; ++n, ++a) {
            int z = a < total_num_symbols ? these_symbols[a] : 0;
            job.out.put_bytes(print_glyph(z), 8);
            job.out.put(SPACE, 1 + 54);
        }
        job.out.put(LF);
        job.out.send();
    }
}

// One strip of columns start_here..end_here. False when the user stopped
// printing.
bool print_strip(strip_job& job, int start_here, int end_here) {
    int N = (end_here - start_here + 1) * job.V * 9 + 1;
    printer_stream& out = job.out;
    out.spacing(job.sp.FORM_FEED_1);
    out.put(LF);
    out.graphics(job.g, N);
    out.put(ACROSS_TOP_LINE, N);
    out.send();
    for (int j = start_printing_j; j <= end_printing_j; ++j)
        for (int b = 0; b < job.H; ++b)
            if (!print_row_line(job, j, b == job.H - 1 ? ACROSS_TOP_LINE : SPACE, start_here,
                                end_here, N))
                return false;
    out.spacing(job.sp.FORM_FEED_24);
    out.put(LF);
    out.spacing(job.sp.FORM_FEED_8);
    print_legend(job, N);
    out.flush();
    return true;
}

} // namespace

int printer_max_squares() {
    long squares = squares_across();
    return squares < 0 || squares > 255 ? 0 : static_cast<int>(squares);
}

int printer_settings_problem() {
    if (This_Density < 0 || This_Density > 2) return NO_PRINTER;
    if (pins <= 0 || pins_per_inch <= 0 || Print_densities[This_Density] <= 0 || page_width <= 0)
        return PRINTER_UNUSABLE;
    spacings sp = line_spacings();
    if (sp.FORM_FEED_1 <= 0 || sp.FORM_FEED_24 > 255) return PRINTER_UNUSABLE;
    long squares = squares_across();
    if (squares > 255) return PRINTER_UNUSABLE;
    if (Vertical_step_size <= 0 || Horizontal_step_size <= 0 || squares / Vertical_step_size == 0)
        return STITCH_TOO_WIDE;
    return 0;
}

void Print_to_printer() {
    if (printer_settings_problem() != 0) return;
    strip_job job;
    job.sp = line_spacings();
    job.g = static_cast<uint8_t>(commands[This_Density] & 0xFF);
    job.V = Vertical_step_size;
    job.H = Horizontal_step_size;
    job.out.reset();
    uint8_t max_squares = static_cast<uint8_t>(squares_across());
    int S = max_squares / job.V;
    job.out.reset();
    job.out.send();
    for (int start_here = start_printing_i; start_here <= end_printing_i;) {
        job.out.flush();
        if (job.out.failed()) {
            Error_message(PRINTER_NOT_REACHED, 0);
            return;
        }
        Error_message(MAKE_PRINTER_READY, 0);
        int end_here = start_here + S - 1;
        if (end_here > end_printing_i) end_here = end_printing_i;
        if (!print_strip(job, start_here, end_here)) return;
        start_here = end_here + 1;
    }
    job.out.reset();
    job.out.flush();
    if (job.out.failed()) Error_message(PRINTER_NOT_REACHED, 0);
}
