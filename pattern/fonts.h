// The two DejaVu faces of the pattern, loaded by FreeType and handed to cairo.
#pragma once

#include <cairo.h>

#include "pattern/error.h"

struct FT_FaceRec_;

namespace pattern {

struct Fonts {
    cairo_font_face_t* sans = nullptr; // text: titles, numbers, the key
    cairo_font_face_t* mono = nullptr; // the symbols, as the screen shows them
    FT_FaceRec_* sans_face = nullptr;  // the FreeType faces under them
    FT_FaceRec_* mono_face = nullptr;
};

constexpr const char* SANS_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* MONO_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The fonts, loaded on first use and kept for the rest of the run (cairo keeps font faces
// in its caches beyond the documents that used them, so the FreeType faces under them
// must stay). Null, with the reason in *error, when a font file cannot be loaded.
const Fonts* pattern_fonts(Error* error);

// The glyph of a character in the symbol face (mono) or the text face, 0 when it has none.
unsigned long glyph_index(const Fonts& fonts, bool mono, char32_t code);

} // namespace pattern
