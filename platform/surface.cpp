// The graphics surface: video memory of palette indices, pages, viewport, lines, bars,
// text, saved images, palette, and the picture view's canvas and display start.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/fonts.h"
#include "platform/graphics.h"
#include "platform/machine.h"
#include "platform/testing.h"

namespace {

// Video memory runs on past the two pages so that any display start shows valid rows.
constexpr int VRAM_ROWS = 820 + 350;
// Each mode set by initgraph is 640 pixels wide; only the height, the number of pages and mono
// differ. Changing this also breaks the 80 bytes a row used by the display start functions.
constexpr int WIDTH = 640;

// One byte holds one pixel. Pages lie one below the other in vram, so a page is only a starting
// row. Drawing goes to the active page and the screen shows the rows from visual_row on, which
// lets one page be drawn while another is on view.
struct Surface {
    uint8_t vram[VRAM_ROWS][WIDTH] = {};
    bool started = false;
    int height = 350;
    int pages = 2;
    bool mono = false;
    int active = 0;
    int visual_row = 0; // first video-memory row on view
    int vp_left = 0, vp_top = 0, vp_right = 639, vp_bottom = 349;
    bool vp_clip = true;
    int color = 15;
    int line_style = SOLID_LINE;
    // Read only while line_style is 4. setlinestyle sets both together, so initgraph need only
    // reset the style.
    unsigned line_pattern = 0xFFFF;
    int thickness = NORM_WIDTH;
    int fill_pattern = SOLID_FILL;
    int fill_color = 15;
    int font = DEFAULT_FONT;
    int char_size = 1;
    int just_h = LEFT_TEXT, just_v = TOP_TEXT;
    int cp_x = 0, cp_y = 0;
    int palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    // Holds the last failure until graphresult fetches it.
    int result = grOk;
    int detected_driver = VGA;
};

Surface s;

constexpr int DEFAULT_PALETTE[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// With 350 rows page 1 begins at row 350. The result depends on the current mode's height, so it
// must not be kept across initgraph.
inline int page_base(int page) {
    return page * s.height;
}

// Called after a change to pixels or palette. Functions that only move the view or stop graphics
// set screen_changed alone and note no activity.
inline void mark_drawing() {
    machine::note_activity();
    machine::screen_changed = true;
}

// Cuts a colour to what video memory may hold: 0..15, or 0 and 1 in a mono mode. Only the low four
// bits count, so in mono colour 8 is stored as 1 and colour 16 as 0.
inline uint8_t store_value(int color) {
    if (s.mono) return (color & 0x0F) != 0 ? 1 : 0;
    return static_cast<uint8_t>(color & 0x0F);
}

// Clip rectangle of the current viewport in screen coordinates.
struct Clip {
    // All four edges are inclusive. A clip with l > r or t > b is empty and lets no pixel through.
    int l, t, r, b;
};
// The screen bounds apply even with viewport clipping off, so the result never reaches outside the
// page. A viewport from column 600 to 700 gives r = 639.
inline Clip current_clip() {
    Clip c{0, 0, WIDTH - 1, s.height - 1};
    if (s.vp_clip) {
        c.l = std::max(c.l, s.vp_left);
        c.t = std::max(c.t, s.vp_top);
        c.r = std::min(c.r, s.vp_right);
        c.b = std::min(c.b, s.vp_bottom);
    }
    return c;
}

// Writes one pixel at screen coordinates on the active page, inside the clip.
inline void plot_screen(int x, int y, int color, int mode, const Clip& c) {
    // The only bounds test before the write into vram, so callers must pass a clip that lies
    // within the page, as current_clip makes it.
    if (x < c.l || x > c.r || y < c.t || y > c.b) return;
    uint8_t& p = s.vram[page_base(s.active) + y][x];
    uint8_t v = store_value(color);
    // Both operands are at most 15, so XOR stays in the colour range, and plotting the same colour
    // twice restores the pixel.
    p = mode == XOR_PUT ? static_cast<uint8_t>(p ^ v) : v;
}

// A line along a row (across) or a column (down) from (x1, y1), n + 1 pixels long in
// the direction step, with the pattern's bit k for its pixel k: the pixels the general
// line below plots, found without stepping through the clipped-away part.
void plot_axis_line(int x1, int y1, int step, int n, bool across, unsigned pattern, const Clip& c) {
    // The coordinate that stays the same decides at once whether the line can be seen; the other
    // one is then cut as a range of k.
    const int fixed = across ? y1 : x1, from = across ? x1 : y1;
    if (fixed < (across ? c.t : c.l) || fixed > (across ? c.b : c.r)) return;
    const int low = across ? c.l : c.t, high = across ? c.r : c.b;
    // Pixel k lies at from + k * step; those inside low..high.
    int k0 = 0, k1 = n;
    // Working in k rather than in coordinates keeps the pattern in place when the start is
    // clipped. From 10 with step -1, n = 20 and low = 0, k1 becomes min(20, 10 - 0) = 10, so
    // pixels 10 down to 0 are drawn.
    if (step > 0) {
        k0 = std::max(k0, low - from);
        k1 = std::min(k1, high - from);
    } else {
        k0 = std::max(k0, from - high);
        k1 = std::min(k1, from - low);
    }
    if (k0 > k1) return;
    const uint8_t v = store_value(s.color);
    if (across) {
        uint8_t* row = s.vram[page_base(s.active) + y1];
        // A solid run is filled in one go. The step may be -1, so the fill starts at the smaller
        // of the two end columns.
        if ((pattern & 0xFFFF) == 0xFFFF) {
            const int a = from + k0 * step, b = from + k1 * step;
            std::memset(row + std::min(a, b), v, static_cast<size_t>(k1 - k0 + 1));
            return;
        }
        for (int k = k0; k <= k1; ++k)
            if (pattern & (0x8000u >> (k & 15))) row[from + k * step] = v;
    } else {
        for (int k = k0; k <= k1; ++k)
            if (pattern & (0x8000u >> (k & 15)))
                s.vram[page_base(s.active) + from + k * step][x1] = v;
    }
}

// Plots a 1-pixel line with the current pattern, in screen coordinates.
void plot_line(int x1, int y1, int x2, int y2, unsigned pattern, const Clip& c) {
    // Level and upright lines take the short way. A single point also lands here, with n = 0, and
    // plots one pixel if bit 15 of the pattern is set.
    if (y1 == y2)
        return plot_axis_line(x1, y1, x1 < x2 ? 1 : -1, std::abs(x2 - x1), true, pattern, c);
    if (x1 == x2)
        return plot_axis_line(x1, y1, y1 < y2 ? 1 : -1, std::abs(y2 - y1), false, pattern, c);
    // Bresenham's line with one error term for both axes; dy is kept negative. From (0,0) to
    // (3,1), dx = 3, dy = -1 and err starts at 2, giving (0,0), (1,0), (2,1), (3,1).
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int bit = 0;
    for (;;) {
        // The pattern is read from its top bit and repeats every 16 pixels. The bit moves on for
        // clipped pixels too, so clipping does not shift the dashes.
        if (pattern & (0x8000u >> (bit & 15))) plot_screen(x1, y1, s.color, COPY_PUT, c);
        ++bit;
        if (x1 == x2 && y1 == y2) break;
        // e2 is taken before either step, so that both tests see the same error and a diagonal
        // move can change x and y in one pass.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// A set bit is a drawn pixel, top bit first: 0xCCCC is two on and two off, 0xF0F0 four on and four
// off, 0xFC78 six on, three off, four on, three off.
unsigned pattern_for_style() {
    switch (s.line_style) {
    case DOTTED_LINE:
        return 0xCCCC;
    case CENTER_LINE:
        return 0xFC78;
    case DASHED_LINE:
        return 0xF0F0;
    case 4:
        return s.line_pattern;
    default:
        return 0xFFFF;
    }
}

// What plot_text_dot needs besides the position, handed through the untyped context pointer of
// small_font_draw. It must outlive that call.
struct TextPlot {
    Clip clip;
    int scale;
};

// Draws one font dot as a square of scale by scale pixels whose top left corner is (x, y). The
// clip is tested per pixel, so a large dot can be cut at the viewport's edge.
void plot_text_dot(int x, int y, void* context) {
    auto* tp = static_cast<TextPlot*>(context);
    if (tp->scale <= 1) {
        plot_screen(x, y, s.color, COPY_PUT, tp->clip);
        return;
    }
    for (int a = 0; a < tp->scale; ++a)
        for (int b = 0; b < tp->scale; ++b)
            plot_screen(x + b, y + a, s.color, COPY_PUT, tp->clip);
}

// A size below 1 counts as 1, so text in the 8 x 8 font never gets zero width.
int bitmap_scale() {
    return s.char_size < 1 ? 1 : s.char_size;
}

// Each byte's eight bits spread over eight bytes, 0xFF for a set bit, bit 7 the lowest
// address (the leftmost dot).
struct Dot_masks {
    uint64_t of[256];
    constexpr Dot_masks() : of() {
        for (int byte = 0; byte < 256; ++byte)
            for (int b = 0; b < 8; ++b)
                if (byte & (0x80 >> b)) of[byte] |= uint64_t{0xFF} << (8 * b);
    }
};
// Built at compile time. On a little-endian machine the lowest byte of the value is the leftmost
// pixel, so 0x81 gives 0xFF000000000000FF: the first and the last pixel of the cell.
constexpr Dot_masks DOT_MASKS;

// Character c of the 8 x 8 font at (x, y) in screen coordinates, a glyph row at a time:
// each row's byte, cut to the columns inside the clip, masked into the page row in the
// current colour. The same pixels as plotting every set dot inside the clip.
void draw_bitmap_glyph(unsigned char c, int x, int y, const Clip& clip) {
    // Besides saving work, this keeps both shifts below at 7 or less, since at least one column of
    // the cell is then inside each edge.
    if (x > clip.r || x + 7 < clip.l || y > clip.b || y + 7 < clip.t) return;
    // The columns of the cell inside the clip, as bits of a glyph byte.
    unsigned inside = 0xFF;
    // Bit 7 is the leftmost column. At x = -3 with l = 0 the shift by 3 leaves 0x1F, columns 3 to
    // 7.
    if (x < clip.l) inside &= 0xFFu >> (clip.l - x);
    // At x = 636 with r = 639 the shift is 4 and leaves 0xF0, columns 0 to 3, which are pixels 636
    // to 639.
    if (x + 7 > clip.r) inside &= (0xFFu << (x + 7 - clip.r)) & 0xFF;
    // The multiplication copies the colour into all eight bytes; it is at most 15, so nothing
    // carries into the next byte.
    const uint64_t fill = 0x0101010101010101ull * store_value(s.color);
    const uint8_t* rows = bitmap_font_glyph(c);
    const int first = std::max(0, clip.t - y), last = std::min(7, clip.b - y);
    for (int r = first; r <= last; ++r) {
        const unsigned bits = rows[r] & inside;
        if (bits == 0) continue;
        uint8_t* row = s.vram[page_base(s.active) + y + r];
        if (inside == 0xFF) {
            // The whole cell lies inside the clip, and so inside the row.
            uint64_t pixels;
            // Copied through a local value because row + x need not be aligned for a 64-bit
            // access. Bytes outside the mask go back unchanged, which keeps the text background
            // transparent.
            std::memcpy(&pixels, row + x, 8);
            const uint64_t mask = DOT_MASKS.of[bits];
            pixels = (pixels & ~mask) | (fill & mask);
            std::memcpy(row + x, &pixels, 8);
        } else {
            // Writing eight bytes here could touch pixels outside the clip, or run past the row's
            // end, so the dots go in one by one.
            for (int b = 0; b < 8; ++b)
                if (bits & (0x80u >> b)) row[x + b] = static_cast<uint8_t>(fill);
        }
    }
}

} // namespace

// ---- start and stop ----

void detectgraph(int* driver, int* mode) {
    // The adapter name comes from the machine's settings, which are read only after the machine
    // has been started. A name that matches none of the cases counts as VGA.
    machine::ensure_started();
    const std::string& a = machine::settings().adapter;
    if (a == "none") {
        *driver = grNotDetected;
        *mode = 0;
    } else if (a == "ega") {
        *driver = EGA;
        *mode = EGAHI;
    } else if (a == "cga") {
        *driver = CGA;
        *mode = CGAHI;
    } else if (a == "egamono") {
        *driver = EGAMONO;
        *mode = EGAMONOHI;
    } else if (a == "mcga") {
        *driver = MCGA;
        *mode = 5;
    } else if (a == "herc") {
        *driver = HERCMONO;
        *mode = 0;
    } else {
        *driver = VGA;
        *mode = 2;
    }
    s.detected_driver = *driver;
    if (*driver < 0) s.result = grNotDetected;
}

int registerbgifont(int font) {
    return font == SMALL_FONT ? static_cast<int>(SMALL_FONT) : static_cast<int>(grInvalidFont);
}

// Accepts EGA in mode EGAHI, CGA and EGAMONO. A refused driver or mode only sets the result and
// returns, leaving the surface as it was; callers learn of it through graphresult.
void initgraph(int* driver, int* mode, const char* driver_path) {
    (void)driver_path;
    machine::ensure_started();
    switch (*driver) {
    case EGA:
        if (*mode != EGAHI) {
            s.result = grInvalidMode;
            return;
        }
        s.height = 350;
        s.pages = 2;
        s.mono = false;
        break;
    case CGA:
        s.height = 200;
        s.pages = 1;
        s.mono = true;
        break;
    case EGAMONO:
        s.height = 350;
        s.pages = 1;
        s.mono = true;
        break;
    default:
        s.result = grInvalidDriver;
        return;
    }
    // From here on nothing can fail. The height and page count must already be set, since the
    // viewport's bottom is derived from the height.
    std::memset(s.vram, 0, sizeof s.vram);
    std::memcpy(s.palette, DEFAULT_PALETTE, sizeof s.palette);
    s.started = true;
    s.active = 0;
    s.visual_row = 0;
    s.vp_left = s.vp_top = 0;
    s.vp_right = WIDTH - 1;
    s.vp_bottom = s.height - 1;
    s.vp_clip = true;
    // The brightest colour of the mode: mono pixels are only 0 or 1.
    s.color = s.mono ? 1 : 15;
    s.line_style = SOLID_LINE;
    s.thickness = NORM_WIDTH;
    s.fill_pattern = SOLID_FILL;
    s.fill_color = s.color;
    s.font = DEFAULT_FONT;
    s.char_size = 1;
    s.just_h = LEFT_TEXT;
    s.just_v = TOP_TEXT;
    s.cp_x = s.cp_y = 0;
    s.result = grOk;
    mark_drawing();
}

// Reading the result clears it, so a second call gives grOk. Keep the value if it is needed for
// both a test and grapherrormsg.
int graphresult() {
    int r = s.result;
    s.result = grOk;
    return r;
}

const char* grapherrormsg(int code) {
    switch (code) {
    case grOk:
        return "No error";
    case grNoInitGraph:
        return "Graphics not started";
    case grNotDetected:
        return "No graphics adapter found";
    case grFileNotFound:
        return "Graphics driver not found";
    case grInvalidDriver:
        return "Graphics driver not supported";
    case grNoLoadMem:
        return "Not enough memory for graphics";
    case grInvalidMode:
        return "Graphics mode not supported";
    case grInvalidFont:
        return "Font not available";
    default:
        return "Graphics error";
    }
}

// Pixels and settings stay in memory until the next initgraph; current_screen shows the text
// screen from now on because started is false.
void closegraph() {
    s.started = false;
    machine::screen_changed = true;
}

bool graphics_started() {
    return s.started;
}
int getmaxx() {
    return WIDTH - 1;
}
int getmaxy() {
    return s.height - 1;
}

// ---- pages and areas ----

void setactivepage(int page) {
    // A page the mode lacks becomes the nearest one: page 1 on a one-page mode draws on page 0.
    // The view does not change.
    s.active = std::clamp(page, 0, s.pages - 1);
}

void setvisualpage(int page) {
    s.visual_row = page_base(std::clamp(page, 0, s.pages - 1));
    machine::screen_changed = true;
}

int getactivepage() {
    return s.active;
}
int getvisualpage() {
    // Rounded down to the page holding the first visible row, since crtc_set_display_start can
    // place the view between pages.
    return s.visual_row / s.height;
}

void cleardevice() {
    // Clears the whole active page whatever the viewport, and leaves the other page alone.
    std::memset(s.vram[page_base(s.active)], 0, static_cast<size_t>(s.height) * WIDTH);
    s.cp_x = s.cp_y = 0;
    mark_drawing();
}

// The edges are stored as given and cut to the screen only when used. Later drawing coordinates
// count from left and top, and the current position returns to that corner.
void setviewport(int left, int top, int right, int bottom, int clip) {
    s.vp_left = left;
    s.vp_top = top;
    s.vp_right = right;
    s.vp_bottom = bottom;
    s.vp_clip = clip != 0;
    s.cp_x = s.cp_y = 0;
}

void clearviewport() {
    // The viewport's own area is cleared whether or not its clipping is on, cut here to the
    // screen.
    int l = std::max(0, s.vp_left), t = std::max(0, s.vp_top);
    int r = std::min(WIDTH - 1, s.vp_right), b = std::min(s.height - 1, s.vp_bottom);
    for (int y = t; y <= b; ++y)
        std::memset(&s.vram[page_base(s.active) + y][l], 0, r - l + 1);
    s.cp_x = s.cp_y = 0;
    mark_drawing();
}

// ---- drawing ----

void setcolor(int color) {
    s.color = color;
}

void setlinestyle(int style, unsigned pattern, int thickness) {
    s.line_style = style;
    // Kept to 16 bits, one for each pixel of a repeat.
    s.line_pattern = pattern & 0xFFFF;
    s.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

void line(int x1, int y1, int x2, int y2) {
    Clip c = current_clip();
    unsigned pattern = pattern_for_style();
    // Moved to screen coordinates only here; plot_line and the clip know nothing of the viewport's
    // origin.
    x1 += s.vp_left;
    x2 += s.vp_left;
    y1 += s.vp_top;
    y2 += s.vp_top;
    if (s.thickness == THICK_WIDTH) {
        // A thick line is three lines side by side across its minor direction.
        bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
        // A level line at y = 10 covers rows 9 to 11, each with the same pattern phase. At exactly
        // 45 degrees the copies are spread up and down.
        for (int o = -1; o <= 1; ++o) {
            if (steep)
                plot_line(x1 + o, y1, x2 + o, y2, pattern, c);
            else
                plot_line(x1, y1 + o, x2, y2 + o, pattern, c);
        }
    } else {
        plot_line(x1, y1, x2, y2, pattern, c);
    }
    mark_drawing();
}

void moveto(int x, int y) {
    s.cp_x = x;
    s.cp_y = y;
}

void lineto(int x, int y) {
    // line leaves the current position alone, so it is moved afterwards and successive calls join
    // up.
    line(s.cp_x, s.cp_y, x, y);
    s.cp_x = x;
    s.cp_y = y;
}

void putpixel(int x, int y, int color) {
    plot_screen(x + s.vp_left, y + s.vp_top, color, COPY_PUT, current_clip());
    mark_drawing();
}

int getpixel(int x, int y) {
    x += s.vp_left;
    y += s.vp_top;
    // Reads are limited by the page, not by the viewport's clip; outside the page the answer is 0.
    // In a mono mode the value is 0 or 1, not the colour passed to putpixel.
    if (x < 0 || x >= WIDTH || y < 0 || y >= s.height) return 0;
    return s.vram[page_base(s.active) + y][x];
}

void setfillstyle(int pattern, int color) {
    s.fill_pattern = pattern;
    s.fill_color = color;
}

void bar(int left, int top, int right, int bottom) {
    // The corners may come in any order and are both part of the bar.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    Clip c = current_clip();
    int l = std::max(c.l, left + s.vp_left), r = std::min(c.r, right + s.vp_left);
    int t = std::max(c.t, top + s.vp_top), b = std::min(c.b, bottom + s.vp_top);
    // Only EMPTY_FILL is told apart, and it paints colour 0; any other pattern fills solid.
    uint8_t v = s.fill_pattern == EMPTY_FILL ? 0 : store_value(s.fill_color);
    // A bar wholly beside the clip has l > r. The test is needed because a negative length would
    // turn into a huge size in memset.
    for (int y = t; y <= b; ++y)
        if (l <= r) std::memset(&s.vram[page_base(s.active) + y][l], v, r - l + 1);
    mark_drawing();
}

// ---- text ----

void settextstyle(int font, int direction, int charsize) {
    (void)direction;
    // Any font but SMALL_FONT falls back to the 8 x 8 font. The size is used for that font only.
    s.font = font == SMALL_FONT ? SMALL_FONT : DEFAULT_FONT;
    s.char_size = charsize;
}

void settextjustify(int horiz, int vert) {
    s.just_h = horiz;
    s.just_v = vert;
}

// Depends on the font and size now set: five characters of the 8 x 8 font at size 2 give 80.
int textwidth(const char* text) {
    int w = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        w += s.font == SMALL_FONT ? small_font_advance(*p) : 8 * bitmap_scale();
    return w;
}

int textheight(const char* text) {
    (void)text;
    return s.font == SMALL_FONT ? small_font_height() : 8 * bitmap_scale();
}

void outtextxy(int x, int y, const char* text) {
    // The whole text is measured first, since justification moves its start. Five characters at
    // size 1 are 40 wide, so centred at x = 100 they begin at 80.
    int w = textwidth(text), h = textheight(text);
    if (s.just_h == CENTER_TEXT) x -= w / 2;
    if (s.just_h == RIGHT_TEXT) x -= w;
    if (s.just_v == CENTER_TEXT) y -= h / 2;
    if (s.just_v == BOTTOM_TEXT) y -= h;
    TextPlot tp{current_clip(), s.font == SMALL_FONT ? 1 : bitmap_scale()};
    int sx = x + s.vp_left, sy = y + s.vp_top;
    // Bytes are read as unsigned so that codes above 127 reach the font as 128..255. The current
    // position is neither used nor moved.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (s.font == SMALL_FONT) {
            small_font_draw(*p, sx, sy, plot_text_dot, &tp);
            sx += small_font_advance(*p);
        } else if (tp.scale == 1) {
            draw_bitmap_glyph(*p, sx, sy, tp.clip);
            sx += 8;
        } else {
            const uint8_t* g = bitmap_font_glyph(*p);
            for (int r = 0; r < 8; ++r)
                for (int b = 0; b < 8; ++b)
                    if (g[r] & (0x80 >> b))
                        plot_text_dot(sx + b * tp.scale, sy + r * tp.scale, &tp);
            sx += 8 * tp.scale;
        }
    }
    mark_drawing();
}

// ---- saved images ----

unsigned imagesize(int left, int top, int right, int bottom) {
    // Four bytes of size and one byte a pixel: (0,0) to (9,4) needs 4 + 10 * 5 = 54. The caller
    // must give getimage a buffer at least this large.
    unsigned w = static_cast<unsigned>(std::abs(right - left) + 1);
    unsigned h = static_cast<unsigned>(std::abs(bottom - top) + 1);
    return 4 + w * h;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    int w = right - left + 1, h = bottom - top + 1;
    auto* out = static_cast<uint8_t*>(bitmap);
    // Width and height go low byte first, as putimage reads them: 300 is stored as 44, 1.
    out[0] = static_cast<uint8_t>(w & 0xFF);
    out[1] = static_cast<uint8_t>(w >> 8);
    out[2] = static_cast<uint8_t>(h & 0xFF);
    out[3] = static_cast<uint8_t>(h >> 8);
    uint8_t* px = out + 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = left + x + s.vp_left, sy = top + y + s.vp_top;
            // Pixels off the page are saved as 0 rather than left out, so the data keeps its full
            // w * h layout.
            bool inside = sx >= 0 && sx < WIDTH && sy >= 0 && sy < s.height;
            *px++ = inside ? s.vram[page_base(s.active) + sy][sx] : 0;
        }
}

void putimage(int left, int top, const void* bitmap, int op) {
    const auto* in = static_cast<const uint8_t*>(bitmap);
    int w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
    const uint8_t* px = in + 4;
    // px moves on in the loop header, so a pixel skipped at the page's edge still uses up its
    // source byte and the rest stay in place. Only the page bounds cut the image; the viewport's
    // clip is not applied.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, ++px) {
            int sx = left + x + s.vp_left, sy = top + y + s.vp_top;
            if (sx < 0 || sx >= WIDTH || sy < 0 || sy >= s.height) continue;
            uint8_t& p = s.vram[page_base(s.active) + sy][sx];
            switch (op) {
            case XOR_PUT:
                // Putting the same image twice at one place restores what was there.
                p ^= *px;
                break;
            case OR_PUT:
                p |= *px;
                break;
            case AND_PUT:
                p &= *px;
                break;
            case NOT_PUT:
                // The inversion sets the upper bits too, so it is cut back to the pixel range: 5
                // becomes 10, and 1 in mono becomes 0.
                p = static_cast<uint8_t>(~*px & (s.mono ? 1 : 15));
                break;
            default:
                p = *px;
                break;
            }
        }
    mark_drawing();
}

// ---- palette ----

void setpalette(int index, int color) {
    // Changes how stored pixels are shown, not the pixels, so everything already drawn in this
    // index changes colour.
    if (index < 0 || index > 15) return;
    s.palette[index] = color;
    mark_drawing();
}

void getpalette(palettetype* palette) {
    palette->size = 16;
    for (int k = 0; k < 16; ++k)
        palette->colors[k] = s.palette[k];
}

void setallpalette(const palettetype* palette) {
    // Takes at most 16 entries; with a smaller size the remaining colours stay as they are.
    for (int k = 0; k < 16 && k < palette->size; ++k)
        s.palette[k] = palette->colors[k];
    mark_drawing();
}

// ---- the canvas ----

void bios_write_pixel(int x, int y, int color) {
    // y counts rows of the whole video memory, whatever the active page and viewport, so the
    // canvas can reach below the visible part.
    if (x < 0 || x >= WIDTH || y < 0 || y >= VRAM_ROWS) return;
    uint8_t v = store_value(color);
    uint8_t& p = s.vram[y][x];
    // Bit 0x80 of the colour asks for XOR and is not part of the colour: 0x8F flips all four bits
    // of a pixel in a colour mode.
    p = (color & 0x80) ? static_cast<uint8_t>(p ^ v) : v;
    mark_drawing();
}

namespace {
void (*display_start_watcher)(uint16_t) = nullptr;
}

void platform_testing::watch_display_start(void (*watcher)(uint16_t)) {
    display_start_watcher = watcher;
}

void crtc_set_display_start(uint16_t display_start) {
    // The start is counted in bytes, 80 to a row of 640 pixels: 28000 is row 350. A part of a row
    // is dropped. The largest start, 65535, gives row 819, and 350 rows from there still lie in
    // video memory.
    s.visual_row = std::min(display_start / 80, VRAM_ROWS - s.height);
    machine::screen_changed = true;
    // Called last, with the value as passed in, so the watcher already finds the new view in
    // place.
    if (display_start_watcher != nullptr) display_start_watcher(display_start);
}

uint16_t crtc_display_start() {
    return static_cast<uint16_t>(s.visual_row * 80);
}

// ---- what the screen shows ----

ScreenFrame current_screen() {
    if (!s.started) return machine::text_screen_frame();
    ScreenFrame f;
    f.width = WIDTH;
    f.height = s.height;
    f.monochrome = s.mono;
    f.text_mode = false;
    // Points into video memory and is no copy: later drawing shows through the frame. Pages need
    // no separate handling, as the rows follow on from the first visible one.
    f.rows = s.vram[s.visual_row];
    for (int k = 0; k < 16; ++k)
        f.palette[k] = s.palette[k];
    return f;
}

void ega_rgb(int ega_color, uint8_t rgb[3]) {
    // Bits 5..0 are r g b R G B: lower case one third, upper case two thirds.
    int c = ega_color & 0x3F;
    // Colour 20 is binary 010100: g and R are set, giving red 0xAA, green 0x55 and blue 0, a
    // brown.
    int lo[3] = {(c >> 5) & 1, (c >> 4) & 1, (c >> 3) & 1};
    int hi[3] = {(c >> 2) & 1, (c >> 1) & 1, c & 1};
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<uint8_t>((2 * hi[k] + lo[k]) * 0x55);
}

// The caller provides 3 * width * height bytes, which is 672000 for 640 x 350.
void screen_rgb(const ScreenFrame& frame, uint8_t* out) {
    // The 16 colours are worked out once, so each pixel costs only a lookup. A mono frame ignores
    // its palette: 0 is black and the rest white.
    uint8_t lut[16][3];
    for (int k = 0; k < 16; ++k) {
        if (frame.monochrome) {
            uint8_t v = k != 0 ? 0xFF : 0x00;
            lut[k][0] = lut[k][1] = lut[k][2] = v;
        } else {
            ega_rgb(frame.palette[k], lut[k]);
        }
    }
    const size_t n = static_cast<size_t>(frame.width) * frame.height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* c = lut[frame.rows[i] & 15];
        out[3 * i] = c[0];
        out[3 * i + 1] = c[1];
        out[3 * i + 2] = c[2];
    }
}
