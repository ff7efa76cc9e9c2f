// mkfonts: makes the program's two text fonts at build time.
//
//   mkfonts <8x8 console font .psf.gz> <Hershey stroke font .jhf> <output .cpp>
//
// The bitmap font is a console font of 256 glyphs of 8 x 8 dots in code page 437 order
// (PSF version 1 or 2, gzip-compressed); Debian's code page 865 font is turned into
// code page 437 on the way. The small font is made from a Hershey stroke font holding
// the characters 32..126 in order: its strokes are scaled to a cell 8 pixels high and
// rounded to whole pixels here, so drawing a character is just a few short lines.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// ---- Small font geometry ----
// Hershey units per pixel. Capitals span Hershey y -12..+9, so they stand 7 pixels tall
// with their top on the first row of the cell.
constexpr int units_per_pixel = 3;
constexpr int cap_top = -12;
constexpr int first_stroked = 32;
constexpr int last_stroked = 126;
constexpr int stroked_count = last_stroked - first_stroked + 1;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "mkfonts: %s\n", what.c_str());
    std::exit(1);
}

// Nearest whole pixel of v Hershey units (v / 3 never lies half-way).
int to_pixels(int v) {
    int q = v / units_per_pixel, r = v % units_per_pixel;
    if (r < 0) r += units_per_pixel, --q;
    return 2 * r > units_per_pixel ? q + 1 : q;
}

// ---- Bitmap font ----

std::vector<uint8_t> read_gzip(const char* path) {
    gzFile in = gzopen(path, "rb");
    if (!in) fail(std::string("cannot open ") + path);
    std::vector<uint8_t> data;
    uint8_t buffer[4096];
    int n;
    while ((n = gzread(in, buffer, sizeof buffer)) > 0)
        data.insert(data.end(), buffer, buffer + n);
    bool bad = n < 0;
    gzclose(in);
    if (bad) fail(std::string("cannot read ") + path);
    return data;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | uint32_t(d[at + 3]) << 24;
}

// The 256 x 8 glyph rows of an 8 x 8 PSF font.
std::vector<uint8_t> read_psf(const char* path) {
    std::vector<uint8_t> d = read_gzip(path);
    size_t offset = 0, glyphs = 0, bytes_per_glyph = 0, width = 8, height = 0;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        offset = 4;
        glyphs = (d[2] & 1) ? 512 : 256;
        bytes_per_glyph = height = d[3];
    } else if (d.size() >= 32 && le32(d, 0) == 0x864ab572) {
        offset = le32(d, 8);
        glyphs = le32(d, 16);
        bytes_per_glyph = le32(d, 20);
        height = le32(d, 24);
        width = le32(d, 28);
    } else {
        fail(std::string(path) + " is not a PSF font");
    }
    if (width != 8 || height != 8 || bytes_per_glyph != 8)
        fail(std::string(path) + " is not an 8 x 8 font");
    if (glyphs < 256 || offset + 256 * 8 > d.size())
        fail(std::string(path) + " holds fewer than 256 glyphs");
    return std::vector<uint8_t>(d.begin() + offset, d.begin() + offset + 256 * 8);
}

// Debian ships no 8 x 8 console font in code page 437 itself; its code page 865 font
// differs from 437 in three places only. Those get the matching glyphs of Debian's code
// page 850 font (where they stand at 189, 190 and 175).
struct glyph_fix {
    int code;
    uint8_t rows[8];
};
constexpr glyph_fix cp865_to_cp437[] = {
    {155, {0x18, 0x18, 0x7e, 0xc0, 0xc0, 0x7e, 0x18, 0x18}}, // cent sign for o-slash
    {157, {0x66, 0x66, 0x3c, 0x7e, 0x18, 0x7e, 0x18, 0x18}}, // yen sign for O-slash
    {175, {0x00, 0xcc, 0x66, 0x33, 0x66, 0xcc, 0x00, 0x00}}, // right guillemet for currency
};

void to_cp437(const std::string& path, std::vector<uint8_t>& rows) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.rfind("cp865", 0) != 0) return;
    for (const glyph_fix& fix : cp865_to_cp437)
        std::copy(fix.rows, fix.rows + 8, rows.begin() + fix.code * 8);
}

// ---- Small font ----

struct segment {
    int x0, y0, x1, y1;
};

struct stroked_char {
    int advance = 0;
    std::vector<segment> segments;
};

using point = std::pair<int, int>;
using stroke = std::vector<point>;

// One glyph record: "nnnnn" glyph number, "ccc" count of coordinate pairs (the bound
// pair included), the left and right bounds, then the pairs; " R" lifts the pen.
// Gives the strokes in Hershey units, x from the glyph's centre, y down from its middle.
std::vector<stroke> parse_strokes(const std::string& pairs) {
    std::vector<stroke> strokes(1);
    for (size_t i = 2; i + 1 < pairs.size(); i += 2) {
        if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
            if (!strokes.back().empty()) strokes.emplace_back();
            continue;
        }
        strokes.back().emplace_back(pairs[i] - 'R', pairs[i + 1] - 'R');
    }
    if (strokes.back().empty()) strokes.pop_back();
    return strokes;
}

// In the Debian futural font the dots of '.', ',', ':' and ';' stand 3 units above the
// baseline that '!' and '?' use, which at this size runs the two dots of ':' into one.
// Strokes of these characters lying wholly below the middle line are set on the baseline.
void lower_dots(int code, std::vector<stroke>& strokes) {
    if (code != '.' && code != ',' && code != ':' && code != ';') return;
    for (stroke& s : strokes) {
        bool below = true;
        for (const point& p : s)
            below &= p.second >= 4;
        if (below)
            for (point& p : s)
                p.second += 3;
    }
}

// The dot of '!' and '?' (their last stroke) keeps an empty row between itself and the
// stroke above, which rounding would otherwise join to it.
void keep_dot_apart(int code, std::vector<stroke>& strokes) {
    if ((code != '!' && code != '?') || strokes.size() < 2) return;
    int dot_top = strokes.back()[0].second;
    for (const point& p : strokes.back())
        dot_top = std::min(dot_top, p.second);
    for (size_t k = 0; k + 1 < strokes.size(); ++k)
        for (point& p : strokes[k])
            if (p.second == dot_top - 1) --p.second;
}

void add_segment(stroked_char& c, segment s) {
    for (const segment& t : c.segments)
        if ((t.x0 == s.x0 && t.y0 == s.y0 && t.x1 == s.x1 && t.y1 == s.y1) ||
            (t.x0 == s.x1 && t.y0 == s.y1 && t.x1 == s.x0 && t.y1 == s.y0))
            return;
    c.segments.push_back(s);
}

// The Hershey side bearings are wide for a font this small: menu rows are measured in
// widths of "A", and most capitals and the digits would come out a pixel wider than it.
// A glyph whose ink leaves more than one empty column is moved to the left edge of its
// cell and given its ink width plus one column (the digits all six, centred); the wide
// bars of '-', '+' and '=' are cut to five columns.
void tighten(int code, stroked_char& c) {
    if (c.segments.empty()) return;
    if (code == '-' || code == '+' || code == '=') {
        for (segment& s : c.segments) {
            s.x0 = std::clamp(s.x0 - 2, 0, 4);
            s.x1 = std::clamp(s.x1 - 2, 0, 4);
        }
        if (code == '+')
            for (segment& s : c.segments)
                if (s.x0 == s.x1) s.x0 = s.x1 = 2;
        c.advance = 6;
        return;
    }
    int left = c.segments[0].x0, right = left;
    for (const segment& s : c.segments) {
        left = std::min({left, s.x0, s.x1});
        right = std::max({right, s.x0, s.x1});
    }
    int tight = std::max(right - left + 2, 3);
    int shift = -left;
    if (code >= '0' && code <= '9') {
        // Digits keep one width, so that numbers line up.
        shift = (5 - (right - left + 1)) / 2 - left;
        tight = 6;
    }
    if (tight >= c.advance) return;
    for (segment& s : c.segments) {
        s.x0 += shift;
        s.x1 += shift;
    }
    c.advance = tight;
}

stroked_char convert_record(int code, const std::string& pairs) {
    stroked_char c;
    int left = pairs[0] - 'R', right = pairs[1] - 'R';
    c.advance = to_pixels(right - left);
    std::vector<stroke> strokes = parse_strokes(pairs);
    lower_dots(code, strokes);
    // Points are rounded about the glyph's centre, so that symmetric glyphs ("T", "V",
    // "O") stay symmetric in pixels.
    int centre = to_pixels(-left);
    for (stroke& s : strokes)
        for (point& p : s)
            p = {centre + to_pixels(p.first), to_pixels(p.second - cap_top)};
    keep_dot_apart(code, strokes);
    // Nothing reaches above the cell: a prompt or a box saves the screen from the top of
    // its text row, and a dot above it would stay behind when the prompt closes.
    for (stroke& s : strokes)
        for (point& p : s)
            p.second = std::max(p.second, 0);
    // Each stroke becomes the lines between its points; a stroke that rounds to a single
    // pixel (a small dot) stays as that pixel.
    for (const stroke& s : strokes) {
        bool one_pixel = true;
        for (size_t k = 1; k < s.size(); ++k) {
            if (s[k] == s[k - 1]) continue;
            add_segment(c, {s[k - 1].first, s[k - 1].second, s[k].first, s[k].second});
            one_pixel = false;
        }
        if (one_pixel) add_segment(c, {s[0].first, s[0].second, s[0].first, s[0].second});
    }
    tighten(code, c);
    return c;
}

std::vector<stroked_char> read_hershey(const char* path) {
    std::ifstream in(path);
    if (!in) fail(std::string("cannot open ") + path);
    std::string text, line;
    // Records may continue on the next line; the line breaks carry no meaning.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
    }
    std::vector<stroked_char> chars;
    size_t at = 0;
    while (at < text.size() && chars.size() < stroked_count) {
        if (at + 8 > text.size()) fail(std::string(path) + ": cut-off record");
        int count = std::atoi(text.substr(at + 5, 3).c_str());
        if (count < 1 || at + 8 + 2 * size_t(count) > text.size())
            fail(std::string(path) + ": bad record");
        int code = first_stroked + int(chars.size());
        chars.push_back(convert_record(code, text.substr(at + 8, 2 * size_t(count))));
        at += 8 + 2 * size_t(count);
    }
    if (chars.size() != stroked_count)
        fail(std::string(path) + " does not hold the characters 32..126");
    return chars;
}

// ---- Output ----

std::string make_source(const std::vector<uint8_t>& rows, const std::vector<stroked_char>& chars,
                        const char* psf, const char* jhf) {
    std::ostringstream out;
    out << "// Made by tools/mkfonts from " << psf << " and " << jhf << ". Do not edit.\n"
        << "#include <cstdint>\n\n"
        << "namespace font_tables {\n"
        << "extern const uint8_t bitmap_rows[256][8];\n"
        << "extern const uint8_t small_advances[" << stroked_count << "];\n"
        << "extern const uint16_t small_first_segment[" << stroked_count + 1 << "];\n"
        << "extern const int8_t small_segments[][4];\n\n";
    out << "const uint8_t bitmap_rows[256][8] = {\n";
    for (int c = 0; c < 256; ++c) {
        out << "    {";
        for (int r = 0; r < 8; ++r) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x", rows[c * 8 + r]);
            out << hex << (r < 7 ? ", " : "");
        }
        out << "}, // " << c << "\n";
    }
    out << "};\n\nconst uint8_t small_advances[" << stroked_count << "] = {\n";
    for (int c = 0; c < stroked_count; ++c)
        out << (c % 16 == 0 ? "    " : " ") << chars[c].advance << ","
            << (c % 16 == 15 || c == stroked_count - 1 ? "\n" : "");
    out << "};\n\nconst uint16_t small_first_segment[" << stroked_count + 1 << "] = {\n";
    size_t first = 0;
    for (int c = 0; c <= stroked_count; ++c) {
        out << (c % 16 == 0 ? "    " : " ") << first << ","
            << (c % 16 == 15 || c == stroked_count ? "\n" : "");
        if (c < stroked_count) first += chars[c].segments.size();
    }
    if (first > 65535) fail("too many strokes");
    for (const stroked_char& c : chars)
        for (const segment& s : c.segments)
            for (int v : {s.x0, s.y0, s.x1, s.y1})
                if (v < -4 || v > 11) fail("a stroke reaches too far outside its cell");
    out << "};\n\n// x0, y0, x1, y1 from the left edge and the top of the cell.\n"
        << "const int8_t small_segments[][4] = {\n";
    for (int c = 0; c < stroked_count; ++c) {
        if (chars[c].segments.empty()) continue;
        out << "    // " << c + first_stroked;
        if (c + first_stroked != '\\') out << " '" << char(c + first_stroked) << "'";
        out << "\n   ";
        for (const segment& s : chars[c].segments)
            out << " {" << s.x0 << ", " << s.y0 << ", " << s.x1 << ", " << s.y1 << "},";
        out << "\n";
    }
    out << "};\n} // namespace font_tables\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: mkfonts <8x8 font .psf.gz> <stroke font .jhf> <output .cpp>\n");
        return 2;
    }
    std::vector<uint8_t> rows = read_psf(argv[1]);
    to_cp437(argv[1], rows);
    std::vector<stroked_char> chars = read_hershey(argv[2]);
    if (chars['A' - first_stroked].advance != 6) fail("\"A\" of the small font is not 6 wide");
    std::string source = make_source(rows, chars, argv[1], argv[2]);
    std::string temporary = std::string(argv[3]) + ".tmp";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) fail("cannot write " + temporary);
    bool ok = std::fwrite(source.data(), 1, source.size(), out) == source.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), argv[3]) != 0) {
        std::remove(temporary.c_str());
        fail(std::string("cannot write ") + argv[3]);
    }
    return 0;
}
