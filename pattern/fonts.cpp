#include "pattern/fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <optional>

namespace pattern {

namespace {

struct Loaded {
    Fonts fonts;
    std::string error;
};

unsigned long glyph_index(const Fonts& fonts, bool mono, char32_t code) {
    FT_Face face = static_cast<FT_Face>(mono ? fonts.mono_face : fonts.sans_face);
    return FT_Get_Char_Index(face, code);
}

Loaded load() {
    Loaded loaded;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        loaded.error = "FreeType cannot start";
        return loaded;
    }
    FT_Face sans = nullptr, mono = nullptr;
    if (FT_New_Face(library, SANS_FONT, 0, &sans) != 0) {
        loaded.error = std::string("cannot load the font ") + SANS_FONT;
        return loaded;
    }
    if (FT_New_Face(library, MONO_FONT, 0, &mono) != 0) {
        loaded.error = std::string("cannot load the font ") + MONO_FONT;
        return loaded;
    }
    loaded.fonts.sans = cairo_ft_font_face_create_for_ft_face(sans, 0);
    loaded.fonts.mono = cairo_ft_font_face_create_for_ft_face(mono, 0);
    loaded.fonts.sans_face = sans;
    loaded.fonts.mono_face = mono;
    loaded.fonts.glyph_of = glyph_index;
    return loaded;
}

} // namespace

const Fonts* pattern_fonts(std::string* error) {
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.fonts;
}

} // namespace pattern
