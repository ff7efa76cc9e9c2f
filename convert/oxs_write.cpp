// Writing OXS: one palette item per symbol with a thread or a stitch, then the stitches of
// every kind, numbers always with a decimal point.
#include <cstdio>
#include <string>

#include "chart/key.h"
#include "chart/symbols.h"
#include "convert/oxs.h"

namespace convert {

namespace {

// An attribute value with the characters XML gives a meaning to (and line ends and tabs,
// which attribute values would otherwise lose) written as references.
std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character are
        // 0x80 and above, would compare as negative and be dropped.
        default:
            // Other control characters cannot stand in XML 1.0 at all.
            if (static_cast<unsigned char>(c) >= 0x20) out += c;
        }
    }
    return out;
}

// The leading space lets calls be chained straight after an element's name. Only the value is
// escaped, so name has to be a plain XML name.
std::string attr(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + escaped(value) + '"';
}
std::string attr(const char* name, long value) {
    return attr(name, std::to_string(value));
}

// Half-stitch units as stitches: "3" or "3.5".
std::string stitches(int half) {
    // 7 gives 7 / 2 = 3 with a remainder, so "3.5"; 6 gives "3". The units are expected to be zero
    // or more, as the division loses the sign of -1.
    return std::to_string(half / 2) + (half % 2 ? ".5" : "");
}

// Two digits a channel with leading zeros kept: 255, 0, 10 gives "FF000A". The caller adds no "#".
std::string hex(chart::Rgb c) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X%02X%02X", c.r, c.g, c.b);
    return s;
}

std::string decimal(float v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.2f", static_cast<double>(v));
    return s;
}

} // namespace

// Works in two passes over the chart. The first finds which symbols need a palette item and
// numbers them; the second appends the sections to one string, with each stitch naming its colour
// by that number. A new kind of stitch has to be added to both, or its symbol may have no palette
// item.
std::string write_oxs(const chart::Chart& c) {
    const chart::Stitch_extras& e = c.extras;
    // The symbols that become palette items, in index order.
    std::vector<bool> wanted(chart::SYMBOLS + 1, false);
    // Empty cells mark wanted[0], which does no harm because the numbering below starts at 1. A
    // symbol above SYMBOLS would index past the end of the vector.
    for (uint8_t s : c.stitches)
        wanted[s] = true;
    for (const auto& p : e.parts)
        wanted[p.symbol] = true;
    for (const auto& l : e.lines)
        wanted[l.symbol] = true;
    for (const auto& k : e.knots)
        wanted[k.symbol] = true;
    // Maps a symbol's number to its palette index. The indexes run without gaps from 1, because 0
    // is the cloth: if only symbols 3 and 7 are wanted, they become 1 and 2. A symbol without an
    // item stays at 0.
    std::vector<int> index_of(chart::SYMBOLS + 1, 0);
    std::vector<int> symbols;
    // A symbol with a thread in the key gets an item even when no stitch uses it, so the key is
    // written whole.
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (wanted[k] || c.key[k]) {
            symbols.push_back(k);
            index_of[k] = static_cast<int>(symbols.size());
        }

    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<chart>\n";
    out += "<format comments01=\"Open Cross Stitch, written by gifcht-convert\"/>\n";
    out += "<properties" + attr("oxsversion", "1.0") + attr("software", "gifcht") +
           attr("software_version", "1.0") + attr("chartheight", c.height) +
           attr("chartwidth", c.width) + attr("charttitle", c.pattern.title) +
           attr("author", e.notes.author) + attr("copyright", e.notes.copyright) +
           attr("instructions", e.notes.instructions) +
           attr("stitchesperinch", decimal(c.gauge.stitches_per_inch)) +
           attr("stitchesperinch_y", decimal(c.gauge.rows_per_inch)) +
           attr("palettecount", static_cast<long>(symbols.size())) +
           attr("gridlines_across", c.lines.across) + attr("gridlines_updown", c.lines.up_down) +
           attr("gifcht_pattern", chart::pattern_settings_text(c.pattern)) +
           "/>\n";

    // The cloth is written by hand as index 0 and isn't counted in palettecount, which holds the
    // size of symbols alone.
    out += "<palette>\n<palette_item index=\"0\" number=\"cloth\" name=\"cloth\" "
           "color=\"FFFFFF\"/>\n";
    for (int k : symbols) {
        const chart::Rgb rgb = chart::symbol_rgb(c, k);
        const std::optional<chart::Thread>& t = c.key[k];
        std::string number;
        // Brand and code share one attribute, parted by a space; without a brand the code stands
        // alone. A symbol that has no thread leaves number empty, and is marked keyed="false"
        // below.
        if (t) number = t->brand.empty() ? t->code : t->brand + " " + t->code;
        out += "<palette_item" + attr("index", index_of[k]) + attr("number", number) +
               attr("name", t ? t->name : std::string()) + attr("color", hex(rgb)) +
               attr("printcolor", hex(rgb)) + attr("symbol", chart::symbol_utf8(k));
        // A count of 0 means none is set for this symbol, so the attribute is left out rather than
        // written as 0.
        if (e.strands[k]) out += attr("strands", e.strands[k]);
        if (e.line_strands[k]) out += attr("bsstrands", e.line_strands[k]);
        out += attr("bscolor", hex(rgb));
        if (!t) out += attr("keyed", "false");
        out += "/>\n";
    }
    out += "</palette>\n<fullstitches>\n";
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.at(x, y))
                out += "<stitch" + attr("x", x) + attr("y", y) +
                       attr("palindex", index_of[c.at(x, y)]) + "/>\n";
    out += "</fullstitches>\n<partstitches>\n";
    using chart::Corner;
    using chart::Part_kind;
    // Quarters and petites are met in the same loop as the other parts but belong to a later
    // section, so their text waits here until the ornaments element is opened.
    std::string objects;
    for (const chart::Part_stitch& p : e.parts) {
        const int index = index_of[p.symbol];
        if (p.kind == Part_kind::half || p.kind == Part_kind::three_quarter) {
            int direction = 0;
            bool second = false;
            // A half stitch needs only its diagonal: 4 for the top left corner, 3 for any other.
            if (p.kind == Part_kind::half) {
                direction = p.corner == Corner::top_left ? 4 : 3;
            } else {
                // Opposite corners share a direction, so the corner is told by which palette index
                // is filled: the first for a left corner, the second for a right one, with 0 in
                // the other. With index 5, bottom left gives direction 1 and indexes 5 and 0; top
                // right gives direction 1 and indexes 0 and 5.
                direction =
                    p.corner == Corner::bottom_left || p.corner == Corner::top_right ? 1 : 2;
                second = p.corner == Corner::top_right || p.corner == Corner::bottom_right;
            }
            out += "<partstitch" + attr("x", p.x) + attr("y", p.y) +
                   attr("palindex1", second ? 0 : index) + attr("palindex2", second ? index : 0) +
                   attr("direction", direction) + "/>\n";
            continue;
        }
        // Quarters and petites stand among the objects, at their quarter's top left corner.
        const bool right = p.corner == Corner::top_right || p.corner == Corner::bottom_right;
        const bool bottom = p.corner == Corner::bottom_left || p.corner == Corner::bottom_right;
        // The cell is doubled into half-stitch units and the bool adds one half: a right-hand
        // quarter in column 4 gives 2 * 4 + 1 = 9, written as "4.5".
        objects += "<object" + attr("x1", stitches(2 * p.x + right)) +
                   attr("y1", stitches(2 * p.y + bottom)) + attr("palindex", index) +
                   attr("objecttype", "quarter") +
                   attr("petit", p.kind == Part_kind::petite ? "true" : "false") + "/>\n";
    }
    out += "</partstitches>\n<backstitches>\n";
    // Line ends and knot positions are already in half-stitch units, so unlike the part stitches'
    // cells they aren't doubled.
    for (const chart::Backstitch& l : e.lines) {
        out += "<backstitch" + attr("x1", stitches(l.x1)) + attr("y1", stitches(l.y1)) +
               attr("x2", stitches(l.x2)) + attr("y2", stitches(l.y2)) +
               attr("palindex", index_of[l.symbol]) + attr("objecttype", "backstitch");
        // Written only when the line has its own strand count; 0 leaves the attribute out.
        if (l.strands) out += attr("strands", l.strands);
        out += "/>\n";
    }
    out += "</backstitches>\n<ornaments_inc_knots_and_beads>\n" + objects;
    for (const chart::Knot& k : e.knots)
        out += "<object" + attr("x1", stitches(k.x)) + attr("y1", stitches(k.y)) +
               attr("palindex", index_of[k.symbol]) +
               attr("objecttype", k.kind == chart::Knot_kind::bead ? "bead" : "knot") + "/>\n";
    out += "</ornaments_inc_knots_and_beads>\n</chart>\n";
    return out;
}

} // namespace convert
