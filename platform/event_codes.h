// The event codes of the unified input: the one vocabulary of every reader of keys and
// mouse actions. Below 256 a key's byte as the console returns it; 256 + scan code an
// extended key (the console gives 0, then the scan code); the rest are made by the mouse
// code and the menu bars, no key produces them.
#pragma once

// Offset of an extended key's code over its scan code.
constexpr int EXTENDED_KEY = 256;

// Plain enumerators, so that a code compares and switches as the int it is.
enum Event_code : int {
    EV_NONE = 0,            // nothing waiting
    EV_ONTO_LOWER_BAR = -1, // the mouse moved the cursor from the grid onto the lower bar

    // ---- ordinary keys (letters and digits are their characters) ----
    KEY_BACKSPACE = 8,
    KEY_TAB = 9,
    KEY_CTRL_L = 12,
    KEY_ENTER = 13,
    KEY_CTRL_O = 15,
    KEY_CTRL_R = 18,
    KEY_CTRL_T = 20,
    KEY_CTRL_Y = 25,
    KEY_CTRL_Z = 26,
    KEY_ESC = 27,
    KEY_SPACE = 32,

    // ---- extended keys ----
    KEY_ALT_E = EXTENDED_KEY + 18,
    KEY_ALT_I = EXTENDED_KEY + 23,
    KEY_ALT_P = EXTENDED_KEY + 25,
    KEY_ALT_S = EXTENDED_KEY + 31,
    KEY_ALT_F = EXTENDED_KEY + 33,
    KEY_ALT_H = EXTENDED_KEY + 35,
    KEY_ALT_V = EXTENDED_KEY + 47,
    KEY_ALT_M = EXTENDED_KEY + 50,
    KEY_F1 = EXTENDED_KEY + 59,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_HOME = EXTENDED_KEY + 71,
    KEY_UP = EXTENDED_KEY + 72,
    KEY_PGUP = EXTENDED_KEY + 73,
    KEY_LEFT = EXTENDED_KEY + 75,
    KEY_RIGHT = EXTENDED_KEY + 77,
    KEY_END = EXTENDED_KEY + 79,
    KEY_DOWN = EXTENDED_KEY + 80,
    KEY_PGDN = EXTENDED_KEY + 81,
    KEY_INS = EXTENDED_KEY + 82,
    KEY_DEL = EXTENDED_KEY + 83,
    KEY_CTRL_END = EXTENDED_KEY + 117,
    KEY_CTRL_PGDN = EXTENDED_KEY + 118,
    KEY_CTRL_HOME = EXTENDED_KEY + 119,
    KEY_CTRL_PGUP = EXTENDED_KEY + 132,
    KEY_F11 = EXTENDED_KEY + 133,
    KEY_F12 = EXTENDED_KEY + 134,

    // ---- the lower menu bar's arrow items ----
    EV_SCROLL_UP = 404,
    EV_SCROLL_DOWN = 405,
    EV_SCROLL_LEFT = 406,
    EV_SCROLL_RIGHT = 407,

    // ---- mouse actions ----
    EV_EDIT_CLICKED = 412, // the Edit item clicked: the same command as Alt-E
    // Moved one stitch right, left, up or down with the placing button held.
    EV_PLACE_RIGHT = 500,
    EV_PLACE_LEFT = 501,
    EV_PLACE_UP = 502,
    EV_PLACE_DOWN = 503,
    // The same with the erasing button held.
    EV_ERASE_RIGHT = 600,
    EV_ERASE_LEFT = 601,
    EV_ERASE_UP = 602,
    EV_ERASE_DOWN = 603,
};
