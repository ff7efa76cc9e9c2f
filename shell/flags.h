// The program's state flags and the loaded file's name. Defined with the start-up
// sequence (initiali.cpp).
#pragma once

// What the keys act on now.
enum Where_cursor : unsigned char {
    ON_GRID = 1,         // the grid cursor
    ON_MENU_BARS = 2,    // the menu-bar marker
    IN_PICTURE_VIEW = 3, // a window of the picture view is running
    IN_BOX_MENU = 4,     // a box menu is running
};

extern unsigned char REDRAW;
extern unsigned char WHERE_CURSOR; // a Where_cursor
extern unsigned char USING_MOUSE;
extern unsigned char MONOCHROME;
extern unsigned char MAX_ACTIVE_PAGE;
extern unsigned char active_page;
extern unsigned char BLACK_AND_WHITE;
extern unsigned char DOSYMBOLS;

// The loaded file's name: a whole name of this system (the status line shows its start).
constexpr int FILE_NAME_SIZE = 256;
extern char file_name[FILE_NAME_SIZE];

// Where the keys act when a box menu or display that began at place ends: where they did,
// except that the menu bars give the input back to the grid.
inline unsigned char place_after_window(unsigned char place) {
    return place == ON_MENU_BARS ? static_cast<unsigned char>(ON_GRID) : place;
}
