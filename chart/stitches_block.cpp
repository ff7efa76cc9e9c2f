// The stitches block: one line of text per stitch that is not a full cross.
#include "chart/stitches_block.h"

#include <charconv>
#include <string>
#include <string_view>

#include "chart/key.h"

namespace chart {

namespace {

// A letter's position is its enum value, both in writing and in reading, so the enum and this
// string must change together.
constexpr std::string_view PART_KINDS = "hqtp"; // in the order of Part_kind
// Indexed by the value of Corner, so the order must match that enum.
constexpr std::string_view CORNERS[] = {"tl", "tr", "br", "bl"};
// The highest strand count the reader accepts in an l or s line; a higher one makes it refuse the
// block.
constexpr int MAX_STRANDS = 12;

// A note as written: a tab or a line end would end it, so they are written as \t and \n,
// and a backslash as two.
std::string escaped(const std::string& s) {
    // Works on one character at a time, so the backslashes it adds are not escaped again.
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string unescaped(std::string_view s) {
    std::string out;
    for (size_t k = 0; k < s.size(); ++k) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (s[k] != '\\' || k + 1 == s.size()) {
            out += s[k];
            continue;
        }
        const char c = s[++k];
        // Any character other than t or n stands for itself, which is how a doubled backslash
        // becomes one again.
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
    }
    return out;
}

std::string tabbed(std::initializer_list<std::string> fields) {
    std::string out;
    // The tab is left out while out is still empty, so the first field must not be empty or the
    // next would join it without a separator.
    for (const std::string& f : fields)
        out += (out.empty() ? "" : "\t") + f;
    return out + '\n';
}

std::string num(int v) {
    return std::to_string(v);
}

// The fields of one line, split by tabs.
std::vector<std::string_view> split(std::string_view line) {
    // The views point into the caller's text and copy nothing. An empty line gives one empty
    // field, so f[0] in parse_line exists whatever the line holds.
    std::vector<std::string_view> out;
    for (;;) {
        size_t tab = line.find('\t');
        out.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return out;
        line.remove_prefix(tab + 1);
    }
}

bool number(std::string_view s, int lo, int hi, int* v) {
    // Refuses leading zeros: "0" passes and "07" does not.
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
    // The end test refuses trailing characters, as in "12x", where from_chars stops after the 2.
    // *v may already have been written when this returns false, so callers must not use it then.
    return ec == std::errc() && end == s.data() + s.size() && *v >= lo && *v <= hi;
}

bool symbol_field(std::string_view s, uint8_t* symbol) {
    int v = 0;
    // The range keeps the value within uint8_t and makes it a valid index into the strands arrays.
    if (!number(s, 1, SYMBOL_LIMIT, &v)) return false;
    *symbol = static_cast<uint8_t>(v);
    return true;
}

bool corner_field(std::string_view s, Corner* corner) {
    for (int k = 0; k < 4; ++k)
        if (s == CORNERS[k]) {
            *corner = static_cast<Corner>(k);
            return true;
        }
    return false;
}

// One line into extras; false when it is not understood or does not fit the chart.
bool parse_line(std::string_view line, int width, int height, Stitch_extras& e) {
    // Each kind of line needs its exact number of fields; a missing or extra one falls through to
    // the final refusal. A stitch is built in a local and added only after all its fields have
    // passed.
    const std::vector<std::string_view> f = split(line);
    const std::string_view what = f[0];
    if (what == "p" && f.size() == 6) {
        Part_stitch p;
        size_t kind = PART_KINDS.find(f[3]);
        // The length test is needed because find looks for a substring: "qt" would be found at 1
        // and an empty field at 0.
        if (f[3].size() != 1 || kind == std::string_view::npos) return false;
        p.kind = static_cast<Part_kind>(kind);
        // A part names a cell, so its limits are width - 1 and height - 1, while lines and knots
        // name lattice points up to and including 2 * width and 2 * height.
        if (!number(f[1], 0, width - 1, &p.x) || !number(f[2], 0, height - 1, &p.y) ||
            !corner_field(f[4], &p.corner) || !symbol_field(f[5], &p.symbol))
            return false;
        // A half is named by the left end of its diagonal, so a right-hand corner has no meaning
        // for it.
        if (p.kind == Part_kind::half && p.corner != Corner::bottom_left &&
            p.corner != Corner::top_left)
            return false;
        e.parts.push_back(p);
        return true;
    }
    if (what == "l" && f.size() == 7) {
        Backstitch l;
        int strands = 0;
        if (!number(f[1], 0, 2 * width, &l.x1) || !number(f[2], 0, 2 * height, &l.y1) ||
            !number(f[3], 0, 2 * width, &l.x2) || !number(f[4], 0, 2 * height, &l.y2) ||
            !symbol_field(f[5], &l.symbol) || !number(f[6], 0, MAX_STRANDS, &strands))
            return false;
        // A line needs some length, in keeping with the edits, which drop lines that have become
        // points.
        if (l.x1 == l.x2 && l.y1 == l.y2) return false;
        l.strands = static_cast<uint8_t>(strands);
        e.lines.push_back(l);
        return true;
    }
    if (what == "k" && f.size() == 5) {
        Knot k;
        if (f[3] != "k" && f[3] != "b") return false;
        k.kind = f[3] == "b" ? Knot_kind::bead : Knot_kind::french_knot;
        if (!number(f[1], 0, 2 * width, &k.x) || !number(f[2], 0, 2 * height, &k.y) ||
            !symbol_field(f[4], &k.symbol))
            return false;
        e.knots.push_back(k);
        return true;
    }
    if (what == "s" && f.size() == 4) {
        uint8_t symbol = 0;
        int strands = 0, line_strands = 0;
        if (!symbol_field(f[1], &symbol) || !number(f[2], 0, MAX_STRANDS, &strands) ||
            !number(f[3], 0, MAX_STRANDS, &line_strands))
            return false;
        // Assigns rather than adds, so if a symbol has several s lines the last one holds. The
        // same goes for a repeated note.
        e.strands[symbol] = static_cast<uint8_t>(strands);
        e.line_strands[symbol] = static_cast<uint8_t>(line_strands);
        return true;
    }
    if (what == "n" && f.size() == 3) {
        const std::string text = unescaped(f[2]);
        if (f[1] == "author")
            e.notes.author = text;
        else if (f[1] == "copyright")
            e.notes.copyright = text;
        else if (f[1] == "instructions")
            e.notes.instructions = text;
        // A note this reader does not know is passed over: later writers may add some.
        return true;
    }
    return false;
}

} // namespace

std::vector<uint8_t> stitches_block(const Stitch_extras& extras) {
    // Sorts a copy, so the caller's extras keep their order and equal sets of stitches give the
    // same lines, whatever order they were added in.
    Stitch_extras e = extras;
    sort_extras(e);
    std::string lines;
    for (const Part_stitch& p : e.parts)
        lines += tabbed({"p", num(p.x), num(p.y),
                         std::string(1, PART_KINDS[static_cast<size_t>(p.kind)]),
                         std::string(CORNERS[static_cast<size_t>(p.corner)]), num(p.symbol)});
    for (const Backstitch& l : e.lines)
        lines += tabbed(
            {"l", num(l.x1), num(l.y1), num(l.x2), num(l.y2), num(l.symbol), num(l.strands)});
    for (const Knot& k : e.knots)
        lines +=
            tabbed({"k", num(k.x), num(k.y), k.kind == Knot_kind::bead ? "b" : "k", num(k.symbol)});
    // A symbol with neither count stated gets no line and reads back as 0, 0, the default. If just
    // one is stated, the other is written as 0.
    for (int s = 1; s <= SYMBOL_LIMIT; ++s)
        if (e.strands[s] || e.line_strands[s])
            lines += tabbed({"s", num(s), num(e.strands[s]), num(e.line_strands[s])});
    const std::pair<const char*, const std::string*> notes[] = {
        {"author", &e.notes.author},
        {"copyright", &e.notes.copyright},
        {"instructions", &e.notes.instructions}};
    // Empty notes are left out, since a missing note reads back as empty. The text is escaped
    // before tabbed joins it, so a tab inside a note cannot be taken for a field break.
    for (const auto& [name, text] : notes)
        if (!text->empty()) lines += tabbed({name, escaped(*text)}).insert(0, "n\t");
    return checked_text_block(STITCHES_IDENTIFIER, std::move(lines));
}

std::optional<Stitch_extras> parse_stitches_lines(std::span<const uint8_t> lines, int width,
                                                  int height) {
    // The check comes before any parsing, and the view it returns excludes the CRC line, which
    // parse_line would refuse.
    const std::optional<std::string_view> checked = checked_body(lines);
    if (!checked) return std::nullopt;
    std::string_view body = *checked;
    Stitch_extras e;
    while (!body.empty()) {
        size_t end = body.find('\n');
        // One refused line gives up the whole block, so the caller gets all of the extras or none,
        // and the partly filled e is dropped.
        if (!parse_line(body.substr(0, end), width, height, e)) return std::nullopt;
        body.remove_prefix(end + 1);
    }
    // The order of the lines in the block does not affect the order of the stitches returned.
    sort_extras(e);
    return e;
}

} // namespace chart
