/*
 * Loads the symbol and text faces through FreeType on first use, wraps them for cairo and hands
 * out the one shared set. Cairo draws with the wrapped fonts, while glyph_index looks characters
 * up in the FreeType faces beneath them.
 */
#include "pattern/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>

namespace pattern {

namespace {

struct Loaded {
    FT_Library library = nullptr;
    Fonts fonts;
    std::optional<Error> error;
};

Loaded load() {
    Loaded loaded;
    FT_Library& library = loaded.library;
    if (FT_Init_FreeType(&library) != 0) {
        loaded.error = Error{Error_code::no_font_library};
        return loaded;
    }
    if (FT_New_Face(library, SANS_FONT, 0, &loaded.fonts.sans_face) != 0) {
        loaded.error = Error{Error_code::font_missing};
        loaded.error->path = SANS_FONT;
        return loaded;
    }
    if (FT_New_Face(library, MONO_FONT, 0, &loaded.fonts.mono_face) != 0) {
        loaded.error = Error{Error_code::font_missing};
        loaded.error->path = MONO_FONT;
        return loaded;
    }
    loaded.fonts.sans = cairo_ft_font_face_create_for_ft_face(loaded.fonts.sans_face, 0);
    loaded.fonts.mono = cairo_ft_font_face_create_for_ft_face(loaded.fonts.mono_face, 0);
    return loaded;
}

} // namespace

// Gives 0 when the face has no glyph for the character.
unsigned long glyph_index(const Fonts& fonts, bool mono, char32_t code) {
    return FT_Get_Char_Index(mono ? fonts.mono_face : fonts.sans_face, code);
}

const Fonts* pattern_fonts(Error* error) {
    // Runs load once, at the first call. A failure is kept as well: later calls do not try again
    // but report the same error.
    static const Loaded loaded = load();
    if (loaded.error) {
        if (error) *error = *loaded.error;
        return nullptr;
    }
    return &loaded.fonts;
}

} // namespace pattern
