// The emulated PC graphics surface: adapter detection, graphics start, two pages of
// palette indices, viewports, lines, bars, text in two fonts, saved images and the
// 16-entry palette of EGA colour numbers. The calls and their meanings follow the
// classic PC graphics library that the program was written against; the backend
// (window or headless) is invisible from here.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- adapters, drivers and modes ----
enum graphics_drivers {
    DETECT = 0,
    CGA = 1,
    MCGA = 2,
    EGA = 3,
    EGA64 = 4,
    EGAMONO = 5,
    IBM8514 = 6,
    HERCMONO = 7,
    ATT400 = 8,
    VGA = 9,
    PC3270 = 10
};
enum graphics_modes { CGAHI = 4, EGAHI = 1, EGAMONOHI = 3 };

enum graphics_errors {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grInvalidMode = -10,
    grError = -11,
    grInvalidFont = -13,
};

// ---- styles ----
enum line_styles { SOLID_LINE = 0, DOTTED_LINE = 1, CENTER_LINE = 2, DASHED_LINE = 3 };
enum line_widths { NORM_WIDTH = 1, THICK_WIDTH = 3 };
enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum put_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };
enum fonts { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, SMALL_FONT = 2 };
enum text_directions { HORIZ_DIR = 0 };
enum text_just { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2, BOTTOM_TEXT = 0, TOP_TEXT = 2 };

constexpr int MAXCOLORS = 15;
struct palettetype {
    unsigned char size;
    int colors[MAXCOLORS +
               1]; // EGA colour numbers; values above 63 are shown by their low six bits
};

// ---- start and stop ----
void detectgraph(int* driver, int* mode);
int registerbgifont(int font); // the small stroked font is built in; returns its number or < 0
void initgraph(int* driver, int* mode, const char* driver_path);
int graphresult(); // last error, then reset to grOk
const char* grapherrormsg(int code);
void closegraph();
int getmaxx();
int getmaxy();
bool graphics_started();

// ---- pages and areas ----
void setactivepage(int page);
void setvisualpage(int page);
int getactivepage();
int getvisualpage();
void cleardevice();
void setviewport(int left, int top, int right, int bottom, int clip);
void clearviewport();

// ---- drawing ----
void setcolor(int color);
void setlinestyle(int style, unsigned pattern, int thickness);
void line(int x1, int y1, int x2, int y2);
void moveto(int x, int y);
void lineto(int x, int y);
void putpixel(int x, int y, int color);
int getpixel(int x, int y);
void setfillstyle(int pattern, int color);
void bar(int left, int top, int right, int bottom);

// ---- text ----
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
int textwidth(const char* text);
int textheight(const char* text);
void outtextxy(int x, int y, const char* text);

// ---- saved images: a 4-byte header (width, height) and one byte per pixel ----
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);

// ---- palette ----
void setpalette(int index, int color);
void getpalette(palettetype* palette);
void setallpalette(const palettetype* palette);

// ---- the picture view's tall canvas ----
// One pixel written through the video BIOS on page 0. Rows beyond the first page land
// on the rows that follow it (the two 350-row pages form one 640 x 700 canvas, and
// video memory runs on to row 818). Bit 7 of the colour draws by exclusive-or.
void bios_write_pixel(int x, int y, int color);
// The display start address in bytes of video memory (80 bytes per pixel row); the
// screen shows the rows from display_start / 80 on. Waits for vertical retrace first.
void crtc_set_display_start(uint16_t display_start);
uint16_t crtc_display_start();

// ---- what the screen shows, for screenshots and the window ----
struct ScreenFrame {
    int width = 640;
    int height = 350;
    bool monochrome = false;
    bool text_mode = true;         // before graphics start: the 80 x 25 text screen
    const uint8_t* rows = nullptr; // height rows of width palette indices (or 0/1 in mono)
    int palette[16] = {};          // EGA colour numbers of the 16 entries
};
ScreenFrame current_screen();
// RGB of an EGA colour number (r, g, b each 0x00, 0x55, 0xAA or 0xFF).
void ega_rgb(int ega_color, uint8_t rgb[3]);
// The displayed picture as 24-bit RGB rows (width * height * 3 bytes).
void screen_rgb(const ScreenFrame& frame, uint8_t* out);
