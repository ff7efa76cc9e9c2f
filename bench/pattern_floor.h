// The floor of the PDF pattern: a bare cairo program drawing the same cells, lines and
// glyphs into the same pages, and nothing else. It takes the pattern library's layout (the
// paper, the tiles, the passes of both styles) and its fonts, and draws each chart page
// the cheapest way cairo offers: each colour's runs of cells as one stroked path, the thin
// lines as one path and the bold ones as another (cased in white as the pattern cases
// them), the symbols in one cairo_show_glyphs per font and ink with the face and size set
// once. The cover and the key pages are left empty.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "chart/symbols.h"
#include "pattern/fonts.h"
#include "pattern/pattern.h"

namespace floor_pdf {

inline cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct Glyph {
    unsigned long index = 0;
    bool mono = true;
    double dx = 0, dy = 0; // from the cell's centre to the origin that centres the ink
};

// Each symbol's glyph at that size, its ink centred in the cell.
inline std::array<Glyph, chart::SYMBOLS + 1> glyphs(cairo_t* cr, const pattern::Fonts& fonts,
                                                    double size) {
    std::array<Glyph, chart::SYMBOLS + 1> out{};
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        Glyph& g = out[k];
        const char32_t code = chart::symbol_unicode(k);
        g.index = pattern::glyph_index(fonts, true, code);
        if (g.index == 0) {
            g.index = pattern::glyph_index(fonts, false, code);
            g.mono = false;
        }
        cairo_set_font_face(cr, g.mono ? fonts.mono : fonts.sans);
        cairo_set_font_size(cr, size);
        cairo_glyph_t one{g.index, 0, 0};
        cairo_text_extents_t e;
        cairo_glyph_extents(cr, &one, 1, &e);
        g.dx = -(e.x_bearing + e.width / 2);
        g.dy = -(e.y_bearing + e.height / 2);
    }
    return out;
}

inline void cells(cairo_t* cr, const chart::Chart& c, const pattern::Tile& t, double left,
                  double top, pattern::Size_pt cell) {
    std::array<std::vector<std::array<int, 3>>, chart::SYMBOLS + 1> runs; // x, y, length
    for (int y = t.y0; y < t.y1; ++y)
        for (int x = t.x0; x < t.x1;) {
            const uint8_t s = c.at(x, y);
            int end = x + 1;
            while (end < t.x1 && c.at(end, y) == s)
                ++end;
            if (s != 0) runs[s].push_back({x - t.x0, y - t.y0, end - x});
            x = end;
        }
    cairo_set_line_width(cr, cell.height);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        if (runs[k].empty()) continue;
        const chart::Rgb rgb = chart::symbol_rgb(c, k);
        cairo_set_source_rgb(cr, rgb.r / 255.0, rgb.g / 255.0, rgb.b / 255.0);
        for (const auto& [x, y, length] : runs[k]) {
            const double cy = top + (y + 0.5) * cell.height;
            cairo_move_to(cr, left + x * cell.width, cy);
            cairo_line_to(cr, left + (x + length) * cell.width, cy);
        }
        cairo_stroke(cr);
    }
}

inline void lines(cairo_t* cr, const chart::Chart& c, const pattern::Tile& t, double left,
                  double top, pattern::Size_pt cell) {
    const double w = (t.x1 - t.x0) * cell.width, h = (t.y1 - t.y0) * cell.height;
    const auto bold = [](int b, int end, int n) { return b == 0 || b == end || (n > 0 && b % n == 0); };
    const auto path = [&](bool want_bold) {
        for (int b = t.x0; b <= t.x1; ++b)
            if (bold(b, c.width, c.lines.across) == want_bold) {
                cairo_move_to(cr, left + (b - t.x0) * cell.width, top);
                cairo_rel_line_to(cr, 0, h);
            }
        for (int b = t.y0; b <= t.y1; ++b)
            if (bold(b, c.height, c.lines.up_down) == want_bold) {
                cairo_move_to(cr, left, top + (b - t.y0) * cell.height);
                cairo_rel_line_to(cr, w, 0);
            }
    };
    path(false);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 0.3);
    cairo_stroke(cr);
    path(true);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.9);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

inline void symbols(cairo_t* cr, const chart::Chart& c, const pattern::Tile& t, double left,
                    double top, pattern::Size_pt cell, const pattern::Fonts& fonts,
                    const std::array<Glyph, chart::SYMBOLS + 1>& g, bool white_ink, double size) {
    std::array<std::vector<cairo_glyph_t>, 4> groups; // mono black, mono white, sans ...
    std::array<int, chart::SYMBOLS + 1> group_of{};
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        group_of[k] = (g[k].mono ? 0 : 2) +
                      (white_ink && pattern::white_on(chart::symbol_rgb(c, k)) ? 1 : 0);
    for (int y = t.y0; y < t.y1; ++y)
        for (int x = t.x0; x < t.x1; ++x) {
            const uint8_t s = c.at(x, y);
            if (s == 0) continue;
            groups[group_of[s]].push_back({g[s].index,
                                           left + (x - t.x0 + 0.5) * cell.width + g[s].dx,
                                           top + (y - t.y0 + 0.5) * cell.height + g[s].dy});
        }
    cairo_set_font_size(cr, size);
    for (int i = 0; i < 4; ++i) {
        if (groups[i].empty()) continue;
        cairo_set_font_face(cr, i < 2 ? fonts.mono : fonts.sans);
        const double ink = i % 2;
        cairo_set_source_rgb(cr, ink, ink, ink);
        cairo_show_glyphs(cr, groups[i].data(), static_cast<int>(groups[i].size()));
    }
}

// The floor's PDF of the chart as the pattern lays it out with these options.
inline std::vector<uint8_t> make(const chart::Chart& c, const pattern::Options& o) {
    const pattern::Plan plan = pattern::plan_pages(c, o);
    const pattern::Fonts* fonts = pattern::pattern_fonts(nullptr);
    std::vector<uint8_t> bytes;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(append, &bytes, plan.paper.width, plan.paper.height),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> owner(cairo_create(surface.get()),
                                                             cairo_destroy);
    cairo_t* cr = owner.get();
    for (int page = 1; page < plan.first_chart_page; ++page)
        cairo_show_page(cr);
    const double size = 0.75 * std::min(plan.cell.width, plan.cell.height);
    const auto g = glyphs(cr, *fonts, size);
    for (int pass = 0; pass < plan.chart_passes; ++pass) {
        const bool colour = o.style != pattern::Style::symbols && pass == 0;
        for (const pattern::Tile& t : plan.tiles) {
            if (colour) cells(cr, c, t, plan.grid_left_pt, plan.grid_top_pt, plan.cell);
            lines(cr, c, t, plan.grid_left_pt, plan.grid_top_pt, plan.cell);
            symbols(cr, c, t, plan.grid_left_pt, plan.grid_top_pt, plan.cell, *fonts, g, colour,
                    size);
            cairo_show_page(cr);
        }
    }
    owner.reset();
    cairo_surface_finish(surface.get());
    surface.reset();
    return bytes;
}

} // namespace floor_pdf
