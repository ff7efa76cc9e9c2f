// The pattern drawn with cairo on its PDF surface: the cover, the key and the chart pages.
#include <algorithm>
#include <array>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "chart/symbols.h"
#include "pattern/colourwork.h"
#include "pattern/fonts.h"
#include "pattern/extras.h"
#include "pattern/layout.h"
#include "pattern/pattern.h"
#include "pattern/text_fit.h"

namespace pattern {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Room next to the grid for the centre arrows; the numbers stand beyond it.
constexpr double ARROW_MM = 3.0;
constexpr double TITLE_PT = 12.0;
constexpr double INFO_PT = 8.0;
constexpr double NUMBER_PT = 6.5;
constexpr double THIN_LINE_PT = 0.3;
constexpr double BOLD_LINE_PT = 1.0;
// The page's edges where they are not bold lines.
constexpr double EDGE_LINE_PT = 0.6;
// The white on each side of a bold line or a page's edge.
constexpr double LINE_CASING_PT = 0.45;
// How much the wash over repeated rows and columns darkens or lightens them.
constexpr double SHADE_ALPHA = 0.4;

// cairo's write callback: the closure is the byte vector given to the surface by make_pattern.
// cairo may call it while pages are drawn as well as at the end, so the vector must outlive the
// surface.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The format must hold exactly one conversion, and that for a double. snprintf cuts a result
// longer than 63 characters instead of running past the buffer.
std::string format(const char* f, double v) {
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

std::string number(long v) {
    return std::to_string(v);
}

// Eight bytes are just enough: the hash sign, six digits and the closing zero.
std::string hex_colour(chart::Rgb c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// The text with every byte that does not begin or continue a sound UTF-8 sequence, and
// every control character, replaced: titles come from file names and keys from files,
// and cairo draws nothing more once it has been handed a broken string.
std::string valid_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        if (length > 1 && i + length <= s.size()) {
            for (size_t k = 1; k < length; ++k)
                if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) length = 0;
            // Overlong forms, surrogates and values past U+10FFFF are not characters.
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            if (length == 2 && c < 0xC2) length = 0;
            if (length == 3 && ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0))) length = 0;
            if (length == 4 && ((c == 0xF0 && c1 < 0x90) || c > 0xF4 || (c == 0xF4 && c1 >= 0x90)))
                length = 0;
            // Nor are U+FDD0..U+FDEF and the last two of each plane, which cairo refuses
            // (a title with one would leave the whole document in error).
            if (length >= 3) {
                uint32_t code = c & (length == 3 ? 0x0F : 0x07);
                for (size_t k = 1; k < length; ++k)
                    code = code << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
                if ((code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE) length = 0;
            }
        } else if (length > 1) {
            length = 0;
        }
        if (length == 0) {
            out += '?';
            ++i;
        } else if (length == 1 && (c < 0x20 || c == 0x7F)) {
            out += ' ';
            ++i;
        } else {
            out.append(s.substr(i, length));
            i += length;
        }
    }
    return out;
}

enum class Align { left, centre, right };

// What the symbol of one index looks like in a cell: its glyph, its font and where its
// ink sits relative to the glyph's origin.
struct Symbol_glyph {
    unsigned long index = 0;
    bool mono = true;
    double dx = 0, dy = 0; // from the cell's centre to the glyph's origin
    // The glyph's box as a text reader sees it: its advance from the origin, and the
    // font's ascent above and descent below the baseline.
    double advance = 0, ascent = 0, descent = 0;
};

// From the centre of a cell of w x h to the origin of the glyph drawn in it: its ink
// centred, moved only as far as keeps its text box inside the cell, so that a reader of
// the PDF's text finds each symbol in its own cell (a "_" or a "'" sits low or high).
std::pair<double, double> origin_in_cell(const Symbol_glyph& g, double w, double h) {
    const double inset = 0.02 * std::min(w, h);
    const auto clamp = [](double v, double low, double high) {
        return low > high ? (low + high) / 2 : std::clamp(v, low, high);
    };
    return {clamp(g.dx, -w / 2 + inset, w / 2 - g.advance - inset),
            clamp(g.dy, g.ascent - h / 2 + inset, h / 2 - g.descent - inset)};
}

// What the last column of the key shows. The constructor chooses once: a measured yarn use wins
// even on a cross-stitch chart, a knitting chart without one shows shares, and the rest show
// skeins.
enum class Amounts { skeins, yarn, shares };

class Document {
  public:
    Document(cairo_t* cr, const chart::Chart& chart, const Options& options, const Plan& plan,
             const Fonts& fonts)
        : cr_(cr), chart_(chart), options_(options), plan_(plan), fonts_(fonts),
          title_(options.title.empty() ? "Untitled" : options.title),
          lines_(ordered_key(chart, options)),
          notes_(colourwork_notes(chart, options.colourwork, options.knitting == Knitting::round)) {
        for (const Key_line& l : lines_)
            total_stitches_ += l.stitches;
        if (!notes_.bobbins.empty()) {
            bobbin_at_.assign(chart.stitches.size(), 0);
            for (const chart::Bobbin& b : notes_.bobbins)
                bobbin_at_[static_cast<size_t>(b.first_y) * chart.width + b.first_x] = b.number;
        }
        fabric_ = options.fabric_count.value_or(chart.gauge.stitches_per_inch);
        // A chart without a gauge (from a damaged file) counts as 10 to the inch, as its
        // cover does: skeins on no fabric at all would be infinite.
        if (!(fabric_ > 0) || !std::isfinite(fabric_)) fabric_ = 10;
        if (options.yarn_per_stitch_cm)
            amounts_ = Amounts::yarn;
        else if (options.knitting != Knitting::none)
            amounts_ = Amounts::shares;
        else
            amounts_ = Amounts::skeins;
    }

    void cover(int page);
    void key_page(int page, int index);
    void chart_page(int page, const Tile& tile, bool symbols_only);
    void extras_key_page(int page, int index);
    void bobbin_page(int page, int index);
    // Why a layer of cells could not be drawn, if one could not.
    cairo_status_t layer_status() const { return layer_error_; }

  private:
    void text(double x, double y, const std::string& s, double size, Align align = Align::left,
              cairo_font_face_t* face = nullptr);
    double text_width(const std::string& s, double size);
    void header(int page, const std::string& what);
    // The thin rule under a table's heading row, whose baseline is y.
    void heading_rule(double left, double right, double y);
    void set_rgb(chart::Rgb c) { cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0); }
    const Symbol_glyph& glyph(int k, double size);
    void symbol_cell(double x, double y, double w, double h, int k, bool symbols_only);
    bool bold_column(int b) const;
    bool bold_row(int b) const;
    template <class Draw> void cell_layer(const Tile& t, double left, double top, Draw draw);
    void fills(cairo_t* layer, const Tile& t);
    void shading(cairo_t* layer, const Tile& t, bool symbols_only);
    void grid_lines(const Tile& t, double left, double top);
    void symbols(const Tile& t, double left, double top, bool symbols_only);
    void numbers(const Tile& t, double left, double top);
    void arrows(const Tile& t, double left, double top);
    void extras(const Tile& t, double left, double top, bool symbols_only);
    void centred_glyph(int k, double x, double y, double size, bool white);
    void picture(double x, double y, double w, double h);
    void page_map(double x, double y, double w, double h);
    std::string amount_heading() const;
    std::string amount(double stitches) const;
    std::string amount(const Key_line& l) const;
    std::string total_amount() const;
    double wrapped_text(double x, double y, double width, const std::string& s, double size);
    void row_notes(const Tile& t, double left, double top, bool symbols_only);
    void bobbin_numbers(const Tile& t, double left, double top, bool symbols_only);
    // Where the key's columns begin (the numbers' columns: where they end).
    struct Key_columns {
        double swatch, brand, number, name, strands, stitches, amount;
    };
    void key_line(const Key_line& line, const Key_columns& columns, double top, double size);
    void column_text(double x, double baseline, const std::string& s, double width, double size,
                     Align align = Align::left);

    cairo_t* cr_;
    const chart::Chart& chart_;
    const Options& options_;
    const Plan& plan_;
    const Fonts& fonts_;
    std::string title_;
    std::vector<Key_line> lines_;
    Colourwork_notes notes_;
    std::vector<int> bobbin_at_; // intarsia: the bobbin starting at each stitch, or 0
    long total_stitches_ = 0;
    double fabric_ = 0;
    Amounts amounts_ = Amounts::skeins;
    std::array<Symbol_glyph, chart::SYMBOLS + 1> glyphs_{};
    std::array<bool, chart::SYMBOLS + 1> have_glyph_{};
    double glyph_size_ = 0;
    cairo_status_t layer_error_ = CAIRO_STATUS_SUCCESS; // a layer that could not be drawn
    // Each tile's layer of glyphs black on both its pages, from its colour page to its
    // symbol page.
    std::map<const Tile*, Surface> black_glyphs_;
};

// ---- text ----

void Document::text(double x, double y, const std::string& raw, double size, Align align,
                    cairo_font_face_t* face) {
    // The same cleaning is done in text_width, so a measured width is that of the text really
    // drawn.
    const std::string s = valid_utf8(raw);
    cairo_set_font_face(cr_, face ? face : fonts_.sans);
    cairo_set_font_size(cr_, size);
    if (align != Align::left) {
        // The advance, not the width of the ink, sets the shift: a text with an advance of 30
        // points moves left by 30 when right-aligned and by 15 when centred.
        cairo_text_extents_t e;
        cairo_text_extents(cr_, s.c_str(), &e);
        x -= align == Align::right ? e.x_advance : e.x_advance / 2;
    }
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, s.c_str());
}

// Measures in the sans font only, and leaves that font and size set on the context.
double Document::text_width(const std::string& raw, double size) {
    const std::string s = valid_utf8(raw);
    cairo_set_font_face(cr_, fonts_.sans);
    cairo_set_font_size(cr_, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    return e.x_advance;
}

void Document::heading_rule(double left, double right, double y) {
    cairo_set_line_width(cr_, 0.5);
    cairo_move_to(cr_, left, y + 3);
    cairo_line_to(cr_, right, y + 3);
    cairo_stroke(cr_);
}

void Document::header(int page, const std::string& what) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    const double left = mm(MARGIN_MM), right = plan_.paper.width - mm(MARGIN_MM);
    const double top = mm(MARGIN_MM) + TITLE_PT;
    const std::string page_text = "page " + number(page) + " of " + number(plan_.total_pages);
    const double room = right - left - text_width(page_text, TITLE_PT) - mm(5);
    text(left, top,
         fit_text(title_, room, [&](const std::string& s) { return text_width(s, TITLE_PT); }),
         TITLE_PT);
    text(right, top, page_text, TITLE_PT, Align::right);
    text(left, top + INFO_PT + 4, what, INFO_PT);
}

// ---- symbols ----

const Symbol_glyph& Document::glyph(int k, double size) {
    if (size != glyph_size_) {
        have_glyph_.fill(false);
        glyph_size_ = size;
    }
    Symbol_glyph& g = glyphs_[k];
    if (have_glyph_[k]) return g;
    const char32_t code = chart::symbol_unicode(k);
    g.mono = true;
    g.index = glyph_index(fonts_, true, code);
    if (g.index == 0) {
        const unsigned long sans = glyph_index(fonts_, false, code);
        if (sans != 0) g.index = sans, g.mono = false;
    }
    cairo_set_font_face(cr_, g.mono ? fonts_.mono : fonts_.sans);
    cairo_set_font_size(cr_, size);
    cairo_glyph_t one{g.index, 0, 0};
    cairo_text_extents_t e;
    cairo_glyph_extents(cr_, &one, 1, &e);
    g.dx = -(e.x_bearing + e.width / 2);
    g.dy = -(e.y_bearing + e.height / 2);
    g.advance = e.x_advance;
    cairo_font_extents_t f;
    cairo_font_extents(cr_, &f);
    g.ascent = f.ascent;
    g.descent = f.descent;
    have_glyph_[k] = true;
    return g;
}

// One cell as the chart shows it, for the key.
void Document::symbol_cell(double x, double y, double w, double h, int k, bool symbols_only) {
    const chart::Rgb c = chart::symbol_rgb(chart_, k);
    if (symbols_only)
        cairo_set_source_rgb(cr_, 1, 1, 1);
    else
        set_rgb(c);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill_preserve(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, THIN_LINE_PT);
    cairo_stroke(cr_);
    const double size = 0.75 * std::min(w, h);
    const Symbol_glyph& g = glyph(k, size);
    const bool white = !symbols_only && white_on(c);
    cairo_set_source_rgb(cr_, white, white, white);
    cairo_set_font_face(cr_, g.mono ? fonts_.mono : fonts_.sans);
    cairo_set_font_size(cr_, size);
    const auto [dx, dy] = origin_in_cell(g, w, h);
    cairo_glyph_t one{g.index, x + w / 2 + dx, y + h / 2 + dy};
    cairo_show_glyphs(cr_, &one, 1);
}

// ---- chart pages ----

// Bold lines fall every n stitches and rows counted from where the numbers start: the top
// left of a cross-stitch chart, the bottom right of a knitting chart. The chart's edges
// are always bold.
bool Document::bold_column(int b) const {
    // The argument is a border between columns, from 0 at the left edge to the width at the right
    // edge. In a knitting chart 95 wide with a line every 10, border 5 is bold because 90 stitches
    // lie to its right; border 10, with 85, is not.
    if (b == 0 || b == chart_.width) return true;
    const int n = chart_.lines.across;
    // A spacing of zero or less means no bold lines inside the chart, and keeps the remainder
    // below from dividing by zero.
    if (n <= 0) return false;
    return (options_.knitting == Knitting::none ? b : chart_.width - b) % n == 0;
}

bool Document::bold_row(int b) const {
    if (b == 0 || b == chart_.height) return true;
    const int n = chart_.lines.up_down;
    if (n <= 0) return false;
    return (options_.knitting == Knitting::none ? b : chart_.height - b) % n == 0;
}

// What the cells' layer draws is in cell units: x and y count stitches from the tile's top
// left. The page paints the layer scaled to the cells, and cairo writes it as one form whose
// coordinates are small numbers where the page's would be long ones, which is most of what
// a page of cells costs to write.
template <class Draw>
void Document::cell_layer(const Tile& t, double left, double top, Draw draw) {
    const cairo_rectangle_t extents{0, 0, static_cast<double>(t.x1 - t.x0),
                                    static_cast<double>(t.y1 - t.y0)};
    Surface layer(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents),
                  cairo_surface_destroy);
    Context layer_cr(cairo_create(layer.get()), cairo_destroy);
    draw(layer_cr.get());
    const cairo_status_t status = cairo_status(layer_cr.get());
    layer_cr.reset();
    if (status != CAIRO_STATUS_SUCCESS) {
        layer_error_ = status;
        return;
    }
    cairo_save(cr_);
    cairo_translate(cr_, left, top);
    cairo_scale(cr_, plan_.cell.width, plan_.cell.height);
    cairo_set_source_surface(cr_, layer.get(), 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Cells of one row from column x for `length` columns, as a line one row thick through the
// middle of the row, in cell units: cairo writes a stroked run in half the numbers of a
// filled rectangle.
void run_of_cells(cairo_t* layer, int x, int y, int length) {
    cairo_move_to(layer, x, y + 0.5);
    cairo_line_to(layer, x + length, y + 0.5);
}

// Each stitch's colour, as one stroked path per symbol of the runs of that symbol.
void Document::fills(cairo_t* layer, const Tile& t) {
    struct Run {
        int x, y, length;
    };
    std::array<std::vector<Run>, chart::SYMBOLS + 1> runs;
    for (int y = t.y0; y < t.y1; ++y)
        for (int x = t.x0; x < t.x1;) {
            const uint8_t s = chart_.at(x, y);
            int end = x + 1;
            while (end < t.x1 && chart_.at(end, y) == s)
                ++end;
            if (s != 0 && s <= chart::SYMBOLS) runs[s].push_back({x - t.x0, y - t.y0, end - x});
            x = end;
        }
    cairo_set_line_width(layer, 1.0);
    cairo_set_line_cap(layer, CAIRO_LINE_CAP_BUTT);
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        if (runs[k].empty()) continue;
        const chart::Rgb c = chart::symbol_rgb(chart_, k);
        cairo_set_source_rgb(layer, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        for (const Run& r : runs[k])
            run_of_cells(layer, r.x, r.y, r.length);
        cairo_stroke(layer);
    }
}

// The rows and columns repeated from the neighbouring pages, under a wash that darkens a
// light cell and lightens a dark one (the cell's symbol ink tells which), so that they
// stand out on every colour, black and white included. Each wash is one path of the runs
// of cells it covers, painted once, so that no cell is washed twice.
void Document::shading(cairo_t* layer, const Tile& t, bool symbols_only) {
    std::array<bool, 256> lightens{};
    for (int k = 1; k <= chart::SYMBOLS && !symbols_only; ++k)
        lightens[k] = white_on(chart::symbol_rgb(chart_, k));
    cairo_set_line_width(layer, 1.0);
    cairo_set_line_cap(layer, CAIRO_LINE_CAP_BUTT);
    for (const bool lighten : {false, true}) {
        bool any = false;
        for (int y = t.y0; y < t.y1; ++y) {
            const bool whole_row = y < t.y0 + t.repeat_y;
            const int end = whole_row ? t.x1 : t.x0 + t.repeat_x;
            for (int x = t.x0; x < end;) {
                const bool l = lightens[chart_.at(x, y)];
                int stop = x + 1;
                while (stop < end && lightens[chart_.at(stop, y)] == l)
                    ++stop;
                if (l == lighten) {
                    run_of_cells(layer, x - t.x0, y - t.y0, stop - x);
                    any = true;
                }
                x = stop;
            }
        }
        if (!any) continue;
        const double ink = lighten ? 1.0 : 0.0;
        cairo_set_source_rgba(layer, ink, ink, ink, SHADE_ALPHA);
        cairo_stroke(layer);
    }
}

// The thin lines between stitches; the bold ones every n stitches and the page's edges in
// black with a white edge on each side, so that they show on every colour, black and
// white included. The page's edges are narrower than the bold lines where they are not
// bold lines themselves.
void Document::grid_lines(const Tile& t, double left, double top) {
    const double cw = plan_.cell.width, ch = plan_.cell.height;
    const double w = (t.x1 - t.x0) * cw, h = (t.y1 - t.y0) * ch;
    enum Kind { thin, edge, bold };
    const auto kind_of = [&](bool is_bold, int b, int first, int last) {
        return is_bold ? bold : (b == first || b == last) ? edge : thin;
    };
    const auto path = [&](Kind kind) {
        for (int b = t.x0; b <= t.x1; ++b)
            if (kind_of(bold_column(b), b, t.x0, t.x1) == kind) {
                const double x = left + (b - t.x0) * cw;
                cairo_move_to(cr_, x, top);
                cairo_line_to(cr_, x, top + h);
            }
        for (int b = t.y0; b <= t.y1; ++b)
            if (kind_of(bold_row(b), b, t.y0, t.y1) == kind) {
                const double y = top + (b - t.y0) * ch;
                cairo_move_to(cr_, left, y);
                cairo_line_to(cr_, left + w, y);
            }
    };
    path(thin);
    cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr_, THIN_LINE_PT);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_stroke(cr_);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    for (const Kind kind : {edge, bold}) {
        const double core = kind == bold ? BOLD_LINE_PT : EDGE_LINE_PT;
        path(kind);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_set_line_width(cr_, core + 2 * LINE_CASING_PT);
        cairo_stroke_preserve(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, core);
        cairo_stroke(cr_);
    }
}

void Document::symbols(const Tile& t, double left, double top, bool symbols_only) {
    const double cw = plan_.cell.width, ch = plan_.cell.height;
    const double size = 0.75 * std::min(cw, ch);
    // In the style of both, a tile's glyphs that are black on its colour page are the same
    // on its symbol page: they are drawn once, on a layer that both pages paint, and cairo
    // writes the layer once.
    const bool shared = options_.style == Style::both;
    // Glyphs by font (mono, sans) and ink on the colour page (black, white), each group
    // drawn in one call.
    std::array<std::vector<cairo_glyph_t>, 4> groups;
    std::array<int, chart::SYMBOLS + 1> group_of{};
    std::array<std::pair<double, double>, chart::SYMBOLS + 1> origin{};
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        const Symbol_glyph& g = glyph(k, size);
        origin[k] = origin_in_cell(g, cw, ch);
        const bool white = (shared || !symbols_only) && white_on(chart::symbol_rgb(chart_, k));
        group_of[k] = (g.mono ? 0 : 2) + (white ? 1 : 0);
    }
    for (int y = t.y0; y < t.y1; ++y)
        for (int x = t.x0; x < t.x1; ++x) {
            const uint8_t s = chart_.at(x, y);
            if (s == 0 || s > chart::SYMBOLS) continue;
            if (!bobbin_at_.empty() && bobbin_at_[static_cast<size_t>(y) * chart_.width + x])
                continue; // the bobbin's number takes the symbol's place
            const Symbol_glyph& g = glyphs_[s];
            groups[group_of[s]].push_back({g.index, left + (x - t.x0 + 0.5) * cw + origin[s].first,
                                           top + (y - t.y0 + 0.5) * ch + origin[s].second});
        }
    const auto show = [&](cairo_t* target, int i) {
        if (groups[i].empty()) return;
        cairo_set_font_face(target, i < 2 ? fonts_.mono : fonts_.sans);
        cairo_set_font_size(target, size);
        const double ink = (i % 2 && !symbols_only) ? 1.0 : 0.0;
        cairo_set_source_rgb(target, ink, ink, ink);
        cairo_show_glyphs(target, groups[i].data(), static_cast<int>(groups[i].size()));
    };
    if (!shared) {
        for (int i = 0; i < 4; ++i)
            show(cr_, i);
        return;
    }
    // The colour pages come first and leave the layer for the symbol pages.
    if (!symbols_only) {
        // Bounded by the page: cairo never frees an unbounded layer painted on a PDF page.
        const cairo_rectangle_t page{0, 0, plan_.paper.width, plan_.paper.height};
        Surface layer(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &page),
                      cairo_surface_destroy);
        Context layer_cr(cairo_create(layer.get()), cairo_destroy);
        show(layer_cr.get(), 0);
        show(layer_cr.get(), 2);
        const cairo_status_t status = cairo_status(layer_cr.get());
        layer_cr.reset();
        if (status != CAIRO_STATUS_SUCCESS) layer_error_ = status;
        black_glyphs_.emplace(&t, std::move(layer));
    }
    const auto black = black_glyphs_.find(&t);
    if (black != black_glyphs_.end()) {
        cairo_set_source_surface(cr_, black->second.get(), 0, 0);
        cairo_paint(cr_);
        if (symbols_only) black_glyphs_.erase(black);
    } else {
        show(cr_, 0);
        show(cr_, 2);
    }
    show(cr_, 1);
    show(cr_, 3);
}

void Document::numbers(const Tile& t, double left, double top) {
    const double cw = plan_.cell.width, ch = plan_.cell.height;
    const double right = left + (t.x1 - t.x0) * cw, bottom = top + (t.y1 - t.y0) * ch;
    // The arrows reach 3 mm out from the grid; another 0.8 mm keeps the numbers clear of them.
    const double gap = mm(ARROW_MM) + mm(0.8);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    const double across_size = NUMBER_PT;
    // Column numbers along one edge at every bold line, none crowding the one before.
    const auto column_numbers = [&](double baseline, bool from_right) {
        // Far enough left that the first number is never held to be crowded.
        double last_end = -1e9;
        for (int b = t.x0; b <= t.x1; ++b) {
            // The stitches between this border and the edge where counting starts. In a knitting
            // chart 50 wide, border 0 is 50 and border 40 is 10; border 50 would be 0 and gets no
            // number.
            const int n = from_right ? chart_.width - b : b;
            if (n <= 0 || chart_.lines.across <= 0 || n % chart_.lines.across != 0) continue;
            const std::string s = number(n);
            const double x = left + (b - t.x0) * cw, w = text_width(s, across_size);
            // A number that would begin less than 1.5 points after the last one drawn is left out,
            // and the next is again compared with the last one drawn.
            if (x - w / 2 < last_end + 1.5) continue;
            text(x, baseline, s, across_size, Align::centre);
            last_end = x + w / 2;
        }
    };
    if (options_.knitting == Knitting::none) {
        column_numbers(top - gap - 1.0, false);
        // Row numbers at the left edge, at every bold line.
        const double size = std::min(NUMBER_PT, 2.5 * ch);
        double last = -1e9;
        // Starts at 1 at the earliest, so the chart's top edge gets no 0.
        for (int b = std::max(t.y0, 1); b <= t.y1; ++b) {
            const int n = chart_.lines.up_down;
            if (n <= 0 || b % n != 0) continue;
            const double y = top + (b - t.y0) * ch;
            if (y - size < last) continue;
            // The baseline sits 0.36 of the size below the line, about half the height of a digit,
            // so the number is centred on it.
            text(left - gap, y + size * 0.36, number(b), size, Align::right);
            last = y;
        }
        return;
    }
    // Knitting: stitches numbered from the right, along the bottom; every row numbered
    // from the bottom, at the edge where that row is begun.
    column_numbers(bottom + gap + NUMBER_PT, true);
    // Here every row has its number, so a number must fit the height of one cell: a cell of 2 mm
    // (5.67 points) brings the size down to 5.1 points.
    const double size = std::min(NUMBER_PT, 0.9 * ch);
    for (int y = t.y0; y < t.y1; ++y) {
        // The chart stores rows from the top while knitting counts from the bottom: of 40 rows, y
        // = 39 is row 1 and y = 0 is row 40.
        const int row = chart_.height - y;
        const bool at_right = options_.knitting == Knitting::round || row % 2 == 1;
        const double baseline = top + (y - t.y0 + 0.5) * ch + size * 0.36;
        if (at_right)
            text(right + gap, baseline, number(row), size, Align::left);
        else
            text(left - gap, baseline, number(row), size, Align::right);
    }
}

// Arrows outside the grid point at the chart's centre column and centre row.
void Document::arrows(const Tile& t, double left, double top) {
    const double cw = plan_.cell.width, ch = plan_.cell.height;
    const double right = left + (t.x1 - t.x0) * cw, bottom = top + (t.y1 - t.y0) * ch;
    const double tip = mm(0.5), base = mm(ARROW_MM), half = mm(1.2);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    // Halved as doubles: a chart 45 wide has its centre at 22.5, the middle of a cell, and one 44
    // wide at 22, on a grid line.
    const double cx = chart_.width / 2.0, cy = chart_.height / 2.0;
    // Both ends count, so a centre on the seam or in the repeated strip is marked on each page
    // that shows it.
    if (cx >= t.x0 && cx <= t.x1) {
        const double x = left + (cx - t.x0) * cw;
        cairo_move_to(cr_, x, top - tip);
        cairo_line_to(cr_, x - half, top - base);
        cairo_line_to(cr_, x + half, top - base);
        cairo_close_path(cr_);
        cairo_move_to(cr_, x, bottom + tip);
        cairo_line_to(cr_, x - half, bottom + base);
        cairo_line_to(cr_, x + half, bottom + base);
        cairo_close_path(cr_);
    }
    if (cy >= t.y0 && cy <= t.y1) {
        const double y = top + (cy - t.y0) * ch;
        cairo_move_to(cr_, left - tip, y);
        cairo_line_to(cr_, left - base, y - half);
        cairo_line_to(cr_, left - base, y + half);
        cairo_close_path(cr_);
        cairo_move_to(cr_, right + tip, y);
        cairo_line_to(cr_, right + base, y - half);
        cairo_line_to(cr_, right + base, y + half);
        cairo_close_path(cr_);
    }
    cairo_fill(cr_);
}

void Document::chart_page(int page, const Tile& t, bool symbols_only) {
    // Stitches counted as the numbers count them.
    int s0 = t.x0 + 1, s1 = t.x1, r0 = t.y0 + 1, r1 = t.y1;
    if (options_.knitting != Knitting::none) {
        s0 = chart_.width - t.x1 + 1, s1 = chart_.width - t.x0;
        r0 = chart_.height - t.y1 + 1, r1 = chart_.height - t.y0;
    }
    std::string what = "Stitches " + number(s0) + "–" + number(s1) + " of " + number(chart_.width) +
                       ", rows " + number(r0) + "–" + number(r1) + " of " + number(chart_.height);
    if (options_.style == Style::both) what += symbols_only ? " (symbols)" : " (colour)";
    if (t.repeat_x || t.repeat_y) what += ". Shaded: repeated from the neighbouring page.";
    header(page, what);
    const double left = plan_.grid_left_pt, top = plan_.grid_top_pt;
    // The wash over the fills is a layer of its own: a viewer draws a layer that holds
    // translucent paint as a group apart, and the cells' edges under it would change.
    if (!symbols_only) cell_layer(t, left, top, [&](cairo_t* layer) { fills(layer, t); });
    if (t.repeat_x || t.repeat_y)
        cell_layer(t, left, top, [&](cairo_t* layer) { shading(layer, t, symbols_only); });
    grid_lines(t, left, top);
    symbols(t, left, top, symbols_only);
    extras(t, left, top, symbols_only);
    numbers(t, left, top);
    arrows(t, left, top);
    bobbin_numbers(t, left, top, symbols_only);
    row_notes(t, left, top, symbols_only);
}

// ---- part stitches, backstitch, knots and beads ----

void Document::centred_glyph(int k, double x, double y, double size, bool white) {
    const Symbol_glyph& g = glyph(k, size);
    cairo_set_source_rgb(cr_, white, white, white);
    cairo_set_font_face(cr_, g.mono ? fonts_.mono : fonts_.sans);
    cairo_set_font_size(cr_, size);
    cairo_glyph_t one{g.index, x + g.dx, y + g.dy};
    cairo_show_glyphs(cr_, &one, 1);
}

// Over the full stitches: the part stitches, then the backstitch, then knots and beads.
void Document::extras(const Tile& t, double left, double top, bool symbols_only) {
    if (chart_.extras.parts.empty() && chart_.extras.lines.empty() &&
        chart_.extras.knots.empty())
        return;
    Extras_page page;
    page.cr = cr_;
    page.chart = &chart_;
    page.cell = plan_.cell;
    page.symbols_only = symbols_only;
    page.glyph = [this](int k, double x, double y, double size, bool white) {
        centred_glyph(k, x, y, size, white);
    };
    draw_part_stitches(page, t, left, top);
    draw_backstitch(page, t, left, top);
    draw_knots(page, t, left, top);
}

// The key of backstitch (each thread and its strands, its length and skeins) and of knots
// and beads (their counts), line after line over as many pages as they take.
void Document::extras_key_page(int page, int index) {
    header(page, "Key: backstitch, knots and beads, on " + format("%g", fabric_) +
                     "-count fabric");
    const double left = mm(MARGIN_MM), right = plan_.paper.width - mm(MARGIN_MM);
    const double line = mm(KEY_LINE_MM), size = 9, cell = mm(5);
    const double col_brand = left + mm(20), col_code = left + mm(38), col_name = left + mm(54);
    const double col_a = right - mm(54), col_b = right - mm(27), col_c = right;
    const auto measure = [&](const std::string& s) { return text_width(s, size); };
    // Every line the pages hold, in order; this page's share of them drawn.
    struct Row {
        enum Kind { heading, heads, thread } kind;
        std::string a, b, c;
        int symbol = 0;
        int strands = 0;
    };
    std::vector<Row> rows;
    const std::vector<Line_key_line> lines = line_key(chart_, fabric_);
    const std::vector<Knot_key_line> knots = knot_key(chart_);
    if (!lines.empty()) {
        rows.push_back({Row::heading, "Backstitch", "", ""});
        rows.push_back({Row::heads, "Strands", "Length, cm", "Skeins"});
        for (const Line_key_line& l : lines)
            rows.push_back({Row::thread, number(l.strands), format("%.1f", l.length_cm),
                            number(std::max(1L, static_cast<long>(std::ceil(l.skeins - 1e-9)))),
                            l.symbol, l.strands});
    }
    if (!knots.empty()) {
        rows.push_back({Row::heading, "French knots and beads", "", ""});
        rows.push_back({Row::heads, "", "Knots", "Beads"});
        for (const Knot_key_line& k : knots)
            rows.push_back({Row::thread, "", number(k.knots), number(k.beads), k.symbol, 0});
    }
    const int per_page = key_lines_per_page(plan_.paper);
    const size_t first = static_cast<size_t>(index) * per_page;
    const size_t last = std::min(rows.size(), first + per_page);
    double y = mm(MARGIN_MM) + mm(HEADER_MM) + line;
    for (size_t i = first; i < last; ++i, y += line) {
        const Row& r = rows[i];
        cairo_set_source_rgb(cr_, 0, 0, 0);
        if (r.kind == Row::heading) {
            text(left, y, r.a, 11);
            continue;
        }
        if (r.kind == Row::heads) {
            text(left, y, "Symbol", size);
            text(col_brand, y, "Brand", size);
            text(col_code, y, "Code", size);
            text(col_name, y, "Name", size);
            text(col_a, y, r.a, size, Align::right);
            text(col_b, y, r.b, size, Align::right);
            text(col_c, y, r.c, size, Align::right);
            heading_rule(left, right, y);
            continue;
        }
        const double top = y - line + mm(1.5) + mm(2);
        const double baseline = top + cell / 2 + size * 0.36;
        symbol_cell(left, top, cell, cell, r.symbol, options_.style == Style::symbols);
        // The line or the mark as the chart pages draw it.
        const chart::Rgb rgb = chart::symbol_rgb(chart_, r.symbol);
        const double sample = left + mm(10);
        if (r.strands > 0) {
            cairo_set_line_width(cr_, backstitch_width_pt(r.strands));
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
            set_rgb(rgb);
            cairo_move_to(cr_, sample, top + cell * 0.3);
            cairo_line_to(cr_, sample + mm(7), top + cell * 0.3);
            cairo_stroke(cr_);
            const std::vector<double> dashes = backstitch_dashes(backstitch_rank(chart_, r.symbol));
            cairo_set_source_rgb(cr_, 0, 0, 0);
            cairo_set_dash(cr_, dashes.data(), static_cast<int>(dashes.size()), 0);
            cairo_move_to(cr_, sample, top + cell * 0.8);
            cairo_line_to(cr_, sample + mm(7), top + cell * 0.8);
            cairo_stroke(cr_);
            cairo_set_dash(cr_, nullptr, 0, 0);
        } else {
            set_rgb(rgb);
            cairo_new_sub_path(cr_);
            cairo_arc(cr_, sample + cell / 2, top + cell / 2, cell * 0.3, 0, 2 * M_PI);
            cairo_fill_preserve(cr_);
            cairo_set_source_rgb(cr_, 0, 0, 0);
            cairo_set_line_width(cr_, 0.5);
            cairo_stroke(cr_);
        }
        cairo_set_source_rgb(cr_, 0, 0, 0);
        std::string brand, code, name;
        if (chart_.key[r.symbol]) {
            brand = chart_.key[r.symbol]->brand;
            code = chart_.key[r.symbol]->code;
            name = chart_.key[r.symbol]->name;
        }
        if (brand.empty() && name.empty()) name = hex_colour(rgb);
        text(col_brand, baseline, fit_text(brand, col_code - col_brand - 4, measure), size);
        text(col_code, baseline, fit_text(code, col_name - col_code - 4, measure), size);
        text(col_name, baseline, fit_text(name, col_a - col_name - mm(14), measure), size);
        text(col_a, baseline, r.a, size, Align::right);
        text(col_b, baseline, r.b, size, Align::right);
        text(col_c, baseline, r.c, size, Align::right);
    }
}

// ---- the cover ----

// The whole chart as a picture, one pixel per stitch, stretched to the gauge's shape.
void Document::picture(double x, double y, double w, double h) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_RGB24, chart_.width, chart_.height),
                  cairo_surface_destroy);
    // cairo asks for a flush before the pixels are touched directly and for mark_dirty afterwards,
    // so that it uses what was written.
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    // One entry for each value a byte can have, so any cell can index it; empty cells are white.
    std::array<uint32_t, 256> colours{};
    colours[0] = 0xFFFFFF;
    for (int k = 1; k <= chart::SYMBOLS; ++k) {
        const chart::Rgb c = chart::symbol_rgb(chart_, k);
        colours[k] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    }
    for (int row = 0; row < chart_.height; ++row) {
        // Rows start a stride apart, which cairo may make longer than the pixels need.
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(row) * stride);
        for (int col = 0; col < chart_.width; ++col)
            out[col] = colours[chart_.at(col, row)];
    }
    cairo_surface_mark_dirty(image.get());
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    // The two factors differ when stitches are not square, which gives the picture the finished
    // shape.
    cairo_scale(cr_, w / chart_.width, h / chart_.height);
    cairo_set_source_surface(cr_, image.get(), 0, 0);
    // Nearest keeps each stitch a sharp block; the default filter would blend neighbouring colours
    // when enlarging.
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr_, 0, 0, chart_.width, chart_.height);
    cairo_fill(cr_);
    // Restored before the frame is drawn, so its line is half a point wide and not scaled like the
    // picture.
    cairo_restore(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 0.5);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_stroke(cr_);
}

// The chart pages as they lie when taped together, each with its page number.
void Document::page_map(double x, double y, double w, double h) {
    const double sx = w / chart_.width, sy = h / chart_.height;
    cairo_set_line_width(cr_, 0.6);
    for (size_t i = 0; i < plan_.tiles.size(); ++i) {
        const Tile& t = plan_.tiles[i];
        // The repeated strips are left out, so the rectangles meet without overlapping: a tile
        // from column 38 that repeats two begins at 40 on the map.
        const double x0 = x + (t.x0 + t.repeat_x) * sx, y0 = y + (t.y0 + t.repeat_y) * sy;
        const double x1 = x + t.x1 * sx, y1 = y + t.y1 * sy;
        cairo_set_source_rgb(cr_, 0.93, 0.93, 0.93);
        cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
        cairo_fill_preserve(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_stroke(cr_);
        // Tiles are numbered in the order make_pattern draws them; where symbol pages follow, the
        // map shows the numbers of the colour pages.
        const int page = plan_.first_chart_page + static_cast<int>(i);
        const double size = std::clamp(std::min(x1 - x0, y1 - y0) * 0.4, 4.0, 9.0);
        text((x0 + x1) / 2, (y0 + y1) / 2 + size * 0.36, number(page), size, Align::centre);
    }
}

// "page 3", or "pages 3–5".
std::string page_range(int first, int last) {
    if (last <= first) return "page " + number(first);
    return "pages " + number(first) + "–" + number(last);
}

// The fabric to cut for a piece stitched to that size: 3 in (7.5 cm) more on every side,
// for the hoop or frame and the finishing.
std::string fabric_to_cut(double w_in, double h_in) {
    constexpr double MARGIN_IN = 3.0, MARGIN_CM = 7.5;
    return "Fabric to cut: " + format("%.1f", w_in + 2 * MARGIN_IN) + " × " +
           format("%.1f", h_in + 2 * MARGIN_IN) + " in (" +
           format("%.1f", w_in * 2.54 + 2 * MARGIN_CM) + " × " +
           format("%.1f", h_in * 2.54 + 2 * MARGIN_CM) +
           " cm): the finished size and 3 in (7.5 cm) on every side";
}

void Document::cover(int page) {
    header(page, "Cover");
    const double left = mm(MARGIN_MM), width = plan_.paper.width - 2 * mm(MARGIN_MM);
    double y = mm(MARGIN_MM) + mm(HEADER_MM) + mm(6);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    text(plan_.paper.width / 2, y + 18,
         fit_text(title_, width, [&](const std::string& s) { return text_width(s, 20); }), 20,
         Align::centre);
    y += 30;

    // The picture keeps the finished piece's proportions.
    const double s = chart_.gauge.stitches_per_inch > 0 ? chart_.gauge.stitches_per_inch : 10;
    const double r = chart_.gauge.rows_per_inch > 0 ? chart_.gauge.rows_per_inch : 10;
    const double inch_w = chart_.width / s, inch_h = chart_.height / r;
    const double box_h = plan_.paper.height * 0.42;
    const double scale = std::min(width / inch_w, box_h / inch_h);
    const double pw = inch_w * scale, ph = inch_h * scale;
    picture(left + (width - pw) / 2, y, pw, ph);
    y += ph + mm(8);

    const auto size_line = [](double w_in, double h_in) {
        return format("%.1f", w_in) + " × " + format("%.1f", h_in) + " in (" +
               format("%.1f", w_in * 2.54) + " × " + format("%.1f", h_in * 2.54) + " cm)";
    };
    std::vector<std::string> facts;
    facts.push_back("Size: " + number(chart_.width) + " stitches × " + number(chart_.height) +
                    " rows");
    facts.push_back("Finished size at " + format("%g", s) + " stitches and " + format("%g", r) +
                    " rows per inch: " + size_line(inch_w, inch_h));
    double stitched_w = inch_w, stitched_h = inch_h;
    if (options_.fabric_count) {
        stitched_w = chart_.width / *options_.fabric_count;
        stitched_h = chart_.height / *options_.fabric_count;
        facts.push_back("On " + format("%g", *options_.fabric_count) +
                        "-count fabric: " + size_line(stitched_w, stitched_h));
    }
    if (options_.knitting == Knitting::none) facts.push_back(fabric_to_cut(stitched_w, stitched_h));
    facts.push_back("Colours: " + number(static_cast<long>(lines_.size())) +
                    "    Stitches: " + number(total_stitches_));
    const int key_pages = plan_.key_pages + plan_.extras_key_pages;
    const int tiles = static_cast<int>(plan_.tiles.size());
    std::string pages = "Key: " + page_range(2, 1 + key_pages) +
                        ".  Chart: " + page_range(plan_.first_chart_page, plan_.first_chart_page + tiles - 1);
    if (plan_.chart_passes == 2)
        pages += ", in symbols on " + page_range(plan_.first_chart_page + tiles, plan_.total_pages);
    facts.push_back(pages);
    for (const std::string& f : facts) {
        text(left, y, f, 10);
        y += 15;
    }

    // The map of the chart pages fills what is left of the page.
    y += mm(3);
    text(left, y, "How the chart pages fit together:", 10);
    y += mm(3);
    const double map_h = plan_.paper.height - mm(MARGIN_MM) - y;
    if (map_h > 20) {
        const double map_scale = std::min(width / inch_w, map_h / inch_h) * 0.9;
        const double mw = inch_w * map_scale, mh = inch_h * map_scale;
        page_map(left + (width - mw) / 2, y, mw, mh);
    }
}

// ---- the key ----

std::string Document::amount_heading() const {
    switch (amounts_) {
    case Amounts::skeins:
        return "Skeins";
    case Amounts::yarn:
        return "Yarn, m";
    case Amounts::shares:
        return "Share";
    }
    return "";
}

std::string Document::amount(const Key_line& l) const {
    if (amounts_ == Amounts::skeins)
        return number(whole_skeins(l.stitches + l.part_stitches, fabric_, l.strands));
    return amount(l.stitches + l.part_stitches);
}

std::string Document::amount(double stitches) const {
    switch (amounts_) {
    case Amounts::skeins:
        return number(whole_skeins(stitches, fabric_, options_.strands));
    case Amounts::yarn:
        return format("%.1f", yarn_metres_for(stitches, *options_.yarn_per_stitch_cm));
    case Amounts::shares:
        return format("%.1f%%", 100.0 * stitches / static_cast<double>(std::max(1L, total_stitches_)));
    }
    return "";
}

// The whole of the amounts column: every colour's skeins as bought, all the yarn.
std::string Document::total_amount() const {
    switch (amounts_) {
    case Amounts::skeins: {
        long skeins = 0;
        for (const Key_line& l : lines_)
            skeins += std::stol(amount(l));
        return number(skeins);
    }
    case Amounts::yarn: {
        double metres = 0;
        for (const Key_line& l : lines_)
            metres += yarn_metres_for(l.stitches + l.part_stitches, *options_.yarn_per_stitch_cm);
        return format("%.1f", metres);
    }
    case Amounts::shares:
        return "100%";
    }
    return "";
}

void Document::key_page(int page, int index) {
    std::string what = "Key";
    switch (amounts_) {
    case Amounts::skeins:
        what += ": skeins of 8 m of six-strand cotton, " + number(options_.strands) + " strand" +
                (options_.strands == 1 ? "" : "s") + " on " + format("%g", fabric_) +
                "-count fabric";
        break;
    case Amounts::yarn:
        what += ": yarn at " + format("%g", *options_.yarn_per_stitch_cm) +
                " cm a stitch, with 10% to spare";
        break;
    case Amounts::shares:
        what += ": stitches of each colour and their share of the whole";
        break;
    }
    header(page, what);
    const double left = mm(MARGIN_MM), right = plan_.paper.width - mm(MARGIN_MM);
    const double line = mm(KEY_LINE_MM);
    // One thread a line, its columns: symbol, colour, brand, number, name, strands,
    // stitches, amount. A text too long for its column is set smaller, never wrapped.
    const Key_columns c{left + mm(10),  left + mm(20),  left + mm(40),  left + mm(56),
                        right - mm(50), right - mm(24), right};
    double y = mm(MARGIN_MM) + mm(HEADER_MM) + line;
    cairo_set_source_rgb(cr_, 0, 0, 0);
    const double size = 9;
    text(left, y, "Symbol", size);
    text(c.brand, y, "Brand", size);
    text(c.number, y, "Number", size);
    text(c.name, y, "Name", size);
    if (amounts_ == Amounts::skeins) text(c.strands, y, "Strands", size, Align::right);
    text(c.stitches, y, "Stitches", size, Align::right);
    text(c.amount, y, amount_heading(), size, Align::right);
    heading_rule(left, right, y);

    const int per_page = key_lines_per_page(plan_.paper);
    const size_t first = static_cast<size_t>(index) * per_page;
    const size_t last = std::min(lines_.size(), first + per_page);
    for (size_t i = first; i < last; ++i)
        key_line(lines_[i], c, y + static_cast<double>(i - first) * line + mm(1.5), size);
    if (index == plan_.key_pages - plan_.bobbin_pages - 1) {
        const double top = y + static_cast<double>(last - first) * line + mm(1.5);
        cairo_move_to(cr_, left, top);
        cairo_line_to(cr_, right, top);
        cairo_set_line_width(cr_, 0.5);
        cairo_stroke(cr_);
        const double baseline = top + line * 0.7;
        text(left, baseline, "Total: " + number(static_cast<long>(lines_.size())) + " colours",
             size);
        text(c.stitches, baseline, number(total_stitches_), size, Align::right);
        text(c.amount, baseline, total_amount(), size, Align::right);
        const std::string rules = colourwork_key_text(
            notes_, options_.colourwork, options_.knitting == Knitting::round, chart_.height);
        if (!rules.empty()) wrapped_text(left, baseline + line, right - left, rules, size);
    }
}

// ---- colourwork ----

// Text broken at spaces into lines no wider than width, from the baseline y down; returns
// the baseline after the last line.
double Document::wrapped_text(double x, double y, double width, const std::string& s, double size) {
    std::string line;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find(' ', start);
        if (end == std::string::npos) end = s.size();
        const std::string word = s.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && text_width(longer, size) > width) {
            text(x, y, line, size);
            y += size * 1.4;
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) text(x, y, line, size);
    return y + size * 1.4;
}

// The list of bobbins: number, colour, stitches, the rows it spans and its yarn.
void Document::bobbin_page(int page, int index) {
    const auto& bobbins = notes_.bobbins;
    std::string what = "Bobbins: " + number(static_cast<long>(bobbins.size())) +
                       ", numbered in the order the knitting reaches them";
    if (options_.yarn_per_stitch_cm)
        what += "; yarn at " + format("%g", *options_.yarn_per_stitch_cm) + " cm a stitch and " +
                format("%g", BOBBIN_END_CM) + " cm at each end";
    header(page, what);
    const double left = mm(MARGIN_MM), right = plan_.paper.width - mm(MARGIN_MM);
    const double line = mm(BOBBIN_LINE_MM), size = 8.5;
    const double col_symbol = left + mm(14), col_name = left + mm(22);
    const double col_count = right - mm(48), col_rows = right - mm(22), col_yarn = right;
    double y = mm(MARGIN_MM) + mm(HEADER_MM) + line;
    cairo_set_source_rgb(cr_, 0, 0, 0);
    text(left, y, "Bobbin", size);
    text(col_name, y, "Colour", size);
    text(col_count, y, "Stitches", size, Align::right);
    text(col_rows, y, "Rows", size, Align::right);
    if (options_.yarn_per_stitch_cm) text(col_yarn, y, "Yarn", size, Align::right);
    heading_rule(left, right, y);
    const int per_page = bobbin_lines_per_page(plan_.paper);
    const size_t first = static_cast<size_t>(index) * per_page;
    const size_t last = std::min(bobbins.size(), first + per_page);
    const double cell = mm(3.6);
    const auto measure = [&](const std::string& s) { return text_width(s, size); };
    for (size_t i = first; i < last; ++i) {
        const chart::Bobbin& b = bobbins[i];
        const double top = y + (i - first) * line + mm(1.2);
        const double baseline = top + cell / 2 + size * 0.36;
        cairo_set_source_rgb(cr_, 0, 0, 0);
        text(left + mm(8), baseline, number(b.number), size, Align::right);
        symbol_cell(col_symbol, top, cell, cell, b.symbol, options_.style == Style::symbols);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        std::string name = hex_colour(chart::symbol_rgb(chart_, b.symbol));
        if (const auto& t = chart_.key[b.symbol]; t && !(t->brand.empty() && t->name.empty()))
            name = t->brand + (t->brand.empty() ? "" : " ") + t->code +
                   (t->code.empty() ? "" : " ") + t->name;
        text(col_name, baseline, fit_text(name, col_count - col_name - mm(18), measure), size);
        text(col_count, baseline, number(b.stitches), size, Align::right);
        // Rows as the chart numbers them, from the bottom.
        const int low = chart_.height - b.bottom_row, high = chart_.height - b.top_row;
        text(col_rows, baseline, low == high ? number(low) : number(low) + "–" + number(high), size,
             Align::right);
        if (options_.yarn_per_stitch_cm)
            text(col_yarn, baseline,
                 format("%.2f", bobbin_yarn_metres(b.stitches, *options_.yarn_per_stitch_cm)) +
                     " m",
                 size, Align::right);
    }
}

// Beyond the row numbers at the right, what each row carries: a stranded row the symbols of
// its colours, an intarsia row the number of its bobbins.
void Document::row_notes(const Tile& t, double left, double top, bool symbols_only) {
    if (notes_.kind == chart::Colourwork_kind::none) return;
    const double cw = plan_.cell.width, ch = plan_.cell.height;
    const double x0 = left + (t.x1 - t.x0) * cw + mm(LABEL_MM);
    for (int y = t.y0; y < t.y1; ++y) {
        const double row_top = top + (y - t.y0) * ch;
        if (notes_.kind == chart::Colourwork_kind::stranded) {
            double x = x0;
            for (int k : notes_.row_symbols[y]) {
                symbol_cell(x, row_top, ch, ch, k, symbols_only);
                x += ch;
            }
        } else {
            const double size = std::min(NOTE_PT, 0.9 * ch);
            cairo_set_source_rgb(cr_, 0, 0, 0);
            text(x0, row_top + ch / 2 + size * 0.36, number(notes_.bobbins_per_row[y]), size);
        }
    }
}

// Each bobbin's number in the stitch where the knitting reaches it first, in place of the
// symbol, as large as the cell holds.
void Document::bobbin_numbers(const Tile& t, double left, double top, bool symbols_only) {
    if (bobbin_at_.empty()) return;
    const double cw = plan_.cell.width, ch = plan_.cell.height;
    for (int y = t.y0; y < t.y1; ++y)
        for (int x = t.x0; x < t.x1; ++x) {
            const int n = bobbin_at_[static_cast<size_t>(y) * chart_.width + x];
            if (n == 0) continue;
            const std::string s = number(n);
            const double size = std::min(0.8 * ch, 0.9 * cw / (0.62 * s.size()));
            const bool white =
                !symbols_only && white_on(chart::symbol_rgb(chart_, chart_.at(x, y)));
            cairo_set_source_rgb(cr_, white, white, white);
            text(left + (x - t.x0 + 0.5) * cw, top + (y - t.y0 + 0.5) * ch + size * 0.36, s, size,
                 Align::centre);
        }
}

// A text in a column of that width: at its size when it fits, else as much smaller as it
// needs down to two thirds, and only then cut with an ellipsis.
void Document::column_text(double x, double baseline, const std::string& s, double width,
                           double size, Align align) {
    const double natural = text_width(s, size);
    double fitted = size;
    if (natural > width) fitted = std::max(size * 2 / 3, size * width / natural);
    text(x, baseline,
         fit_text(s, width, [&](const std::string& t) { return text_width(t, fitted); }), fitted,
         align);
}

void Document::key_line(const Key_line& l, const Key_columns& c, double top, double size) {
    const double left = mm(MARGIN_MM), cell = mm(5), gap = 4;
    const double baseline = top + cell / 2 + size * 0.36;
    symbol_cell(left, top, cell, cell, l.symbol, options_.style == Style::symbols);
    set_rgb(l.rgb);
    cairo_rectangle(cr_, c.swatch, top, cell, cell);
    cairo_fill_preserve(cr_);
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, THIN_LINE_PT);
    cairo_stroke(cr_);
    column_text(c.brand, baseline, l.brand, c.number - c.brand - gap, size);
    column_text(c.number, baseline, l.code, c.name - c.number - gap, size);
    std::string name = l.name;
    if (l.brand.empty() && l.name.empty()) name = hex_colour(l.rgb);
    column_text(c.name, baseline, name, c.strands - mm(12) - c.name, size);
    if (amounts_ == Amounts::skeins) text(c.strands, baseline, number(l.strands), size, Align::right);
    std::string count = number(l.stitches);
    if (l.part_count) count += " + " + number(l.part_count) + " part";
    column_text(c.stitches, baseline, count, c.stitches - c.strands - gap, size, Align::right);
    text(c.amount, baseline, amount(l), size, Align::right);
}

// Tells whether the chart can be planned and drawn: its sides are within the limits, it has one
// value per cell, and at least one is not empty.
bool holds_stitches(const chart::Chart& chart) {
    if (chart.width <= 0 || chart.height <= 0 || chart.width > chart::MAX_WIDTH ||
        chart.height > chart::MAX_HEIGHT)
        return false;
    // Widened before multiplying, so the product is formed in size_t. The drawing code goes by
    // width and height, so the data must match them.
    if (chart.stitches.size() != static_cast<size_t>(chart.width) * chart.height) return false;
    return std::any_of(chart.stitches.begin(), chart.stitches.end(),
                       [](uint8_t s) { return s != 0; });
}

} // namespace

std::variant<std::vector<uint8_t>, Error>
make_pattern(const chart::Chart& chart, const Options& options, const Progress& progress) {
    if (!holds_stitches(chart)) return Error{Error_code::no_stitches};
    if (auto bad = check_options(options)) return *bad;
    Error font_error{Error_code::no_font_library};
    const Fonts* fonts = pattern_fonts(&font_error);
    if (fonts == nullptr) return font_error;

    const Plan plan = plan_pages(chart, options);
    std::vector<uint8_t> bytes;
    Surface surface(cairo_pdf_surface_create_for_stream(append_bytes, &bytes, plan.paper.width,
                                                        plan.paper.height),
                    cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(
        surface.get(), CAIRO_PDF_METADATA_TITLE,
        valid_utf8(options.title.empty() ? "Untitled" : options.title).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "gifcht");
    Context cr(cairo_create(surface.get()), cairo_destroy);
    Document doc(cr.get(), chart, options, plan, *fonts);

    int page = 1;
    const auto next_page = [&] {
        cairo_show_page(cr.get());
        if (progress) progress(page, plan.total_pages);
        ++page;
    };
    doc.cover(page);
    next_page();
    for (int i = 0; i < plan.key_pages - plan.bobbin_pages; ++i) {
        doc.key_page(page, i);
        next_page();
    }
    for (int i = 0; i < plan.bobbin_pages; ++i) {
        doc.bobbin_page(page, i);
        next_page();
    }
    for (int i = 0; i < plan.extras_key_pages; ++i) {
        doc.extras_key_page(page, i);
        next_page();
    }
    for (int pass = 0; pass < plan.chart_passes; ++pass) {
        const bool symbols_only = options.style == Style::symbols || pass == 1;
        for (const Tile& t : plan.tiles) {
            doc.chart_page(page, t, symbols_only);
            next_page();
        }
    }
    cairo_status_t drawn = cairo_status(cr.get());
    if (drawn == CAIRO_STATUS_SUCCESS) drawn = doc.layer_status();
    if (drawn != CAIRO_STATUS_SUCCESS) {
        Error e{Error_code::cairo_drawing};
        e.detail = cairo_status_to_string(drawn);
        return e;
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        Error e{Error_code::cairo_output};
        e.detail = cairo_status_to_string(cairo_surface_status(surface.get()));
        return e;
    }
    surface.reset();
    return bytes;
}

} // namespace pattern
