// Reading OXS: the file walked once with libxml2's reader (no tree, no entities, no
// network), what each element says gathered, then the chart made from it.
#include <libxml/xmlreader.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <optional>

#include "chart/key.h"
#include "chart/symbols.h"
#include "convert/oxs.h"

namespace convert {

namespace {

// Lets the unique_ptr release the reader on every way out of gather, its early error returns
// included.
struct Reader_free {
    void operator()(xmlTextReader* r) const { xmlFreeTextReader(r); }
};
using Reader = std::unique_ptr<xmlTextReader, Reader_free>;

// The attributes of one element, by name.
using Attributes = std::map<std::string, std::string, std::less<>>;

// Copies the attributes out, because the strings libxml2 hands back belong to the reader and do
// not outlast its moves. Names are taken without their namespace prefix, and emplace keeps the
// first of two that then coincide.
Attributes attributes_of(xmlTextReader* r) {
    Attributes out;
    if (xmlTextReaderMoveToFirstAttribute(r) == 1) {
        do {
            const auto* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r));
            const auto* value = reinterpret_cast<const char*>(xmlTextReaderConstValue(r));
            if (name) out.emplace(name, value ? value : "");
        } while (xmlTextReaderMoveToNextAttribute(r) == 1);
        // The reader now stands on an attribute. Moving it back to the element lets the calls that
        // follow in gather see the element again.
        xmlTextReaderMoveToElement(r);
    }
    return out;
}

// Strips spaces and tabs but no line breaks. The result is a view into the argument, so the string
// behind it must live as long as the view is used; a temporary is fine within a single expression.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Folds the ASCII letters alone, whatever the locale, so the bytes of UTF-8 text pass through
// unchanged.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A number as OXS writers give it: a decimal point or a decimal comma, blanks around.
std::optional<double> number_of(const Attributes& a, std::string_view name) {
    // " 12,5 " is trimmed, becomes "12.5" and gives 12.5. The whole text must be used up, so
    // "12mm" is refused, and so is "1.000,5", which turns into "1.000.5". from_chars is used
    // because it ignores the locale; it also accepts "inf" and "nan", which the isfinite test
    // turns away.
    auto it = a.find(name);
    if (it == a.end()) return std::nullopt;
    std::string s(trimmed(it->second));
    std::replace(s.begin(), s.end(), ',', '.');
    double v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Takes "12" and "12.0" as 12 but gives nothing for "12.5". The limit of a million either way
// keeps the conversion to int within range. Callers can't tell a missing attribute from an
// unreadable one: both come back empty.
std::optional<int> whole_of(const Attributes& a, std::string_view name) {
    auto v = number_of(a, name);
    if (!v || *v != std::floor(*v) || std::fabs(*v) > 1e6) return std::nullopt;
    return static_cast<int>(*v);
}

std::string text_of(const Attributes& a, std::string_view name) {
    auto it = a.find(name);
    return it == a.end() ? std::string() : it->second;
}

// Wants exactly six hexadecimal digits, without "#" or "0x". "FF8000" gives v = 0xFF8000; the
// shifts and the cuts to eight bits leave 255, 128 and 0. Words such as "nil" fail on their
// length, so callers may pass any attribute and treat an empty result as no colour.
std::optional<chart::Rgb> rgb_of(std::string_view s) {
    s = trimmed(s);
    if (s.size() != 6) return std::nullopt;
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + 6, v, 16);
    if (ec != std::errc() || end != s.data() + 6) return std::nullopt;
    return chart::Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                      static_cast<uint8_t>(v)};
}

// ---- what the file says, gathered in one pass ----

struct Item {
    // The index the file gives, or the item's position in the palette when it gives no whole
    // number. Stitches refer to this index, not to the position.
    int index = 0;
    Attributes a;
    // Any number above zero makes the thread count as one blend in the notes, however many blend
    // elements it has.
    int blends = 0; // blend elements inside it
};

// An element kept as it was read, to be interpreted later by Builder. The line is stored because
// the reader has moved on by the time an error is found.
struct Element {
    Attributes a;
    int line = 0;
};

// Everything gather takes from the file before any of it is checked against a chart. Builder reads
// it and also adds to unheld, so that things refused in either pass are told in the same list of
// notes.
struct Gathered {
    Attributes properties;
    std::vector<Item> palette;
    std::vector<Element> stitches, parts, lines, objects;
    // The key is the singular phrase; build makes the plural, so a new phrase has to suit the
    // rules there.
    std::map<std::string, long> unheld; // what no chart holds, by how it is told
    long marked = 0;                    // stitches marked as done
};

// Sections whose elements a chart never holds, by how the summary names them.
std::string unheld_section(const std::string& name) {
    // The phrases are singular and must begin as they do here: build recognises "section" and
    // "element" at the start to put the plural ending on that word and not at the end.
    if (name == "special_stitch_models") return "special stitch model";
    if (name.find("print") != std::string::npos) return "section of print settings";
    if (name == "commentboxes") return "comment box";
    return "element of section " + name;
}

// Names the sections that are not counted as unheld. "format" is listed although gather takes
// nothing from it, which keeps it out of the notes. A newly supported section needs its name here
// as well as a branch in gather.
bool known_section(const std::string& name) {
    for (const char* known : {"format", "properties", "palette", "fullstitches", "partstitches",
                              "backstitches", "ornaments_inc_knots_and_beads"})
        if (name == known) return true;
    return false;
}

// libxml2 would write what it finds wrong (bad encodings among them) on stderr; the reader
// says what is wrong in its own one sentence instead.
void no_message(void*, const char*, ...) {}
void no_structured_message(void*, xmlErrorPtr) {}

// Walks the elements by depth: the root at 0, sections at 1, their entries at 2, and blends inside
// a palette item at 3. Returns a sentence on failure, and g may then be partly filled. The size is
// cast to int for libxml2, which holds because read_oxs has already refused anything above 64 MB.
std::optional<std::string> gather(std::span<const uint8_t> bytes, Gathered& g) {
    // Set before the reader is made, so that messages from its creation are swallowed too. These
    // handlers belong to libxml2's own state and not to this one reader.
    xmlSetGenericErrorFunc(nullptr, no_message);
    xmlSetStructuredErrorFunc(nullptr, no_structured_message);
    // No DTD, no entity substitution, no network: what the bytes say is all there is.
    Reader r(xmlReaderForMemory(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<int>(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!r) return "not an XML file";
    // Carries the name of the last depth 1 element, since an entry at depth 2 or 3 does not itself
    // tell which section it is in.
    std::string section;
    bool root_seen = false;
    int status = 0;
    // 1 means a node was read, 0 the end of the document, and a negative value a parse error; the
    // last two are told apart after the loop.
    while ((status = xmlTextReaderRead(r.get())) == 1) {
        if (xmlTextReaderNodeType(r.get()) != XML_READER_TYPE_ELEMENT) continue;
        const int depth = xmlTextReaderDepth(r.get());
        const auto* local = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(r.get()));
        const std::string name = local ? local : "";
        const int line = xmlTextReaderGetParserLineNumber(r.get());
        if (depth == 0) {
            if (name != "chart") return "not an OXS chart: its root element is <" + name + ">";
            root_seen = true;
        } else if (depth == 1) {
            section = name;
            if (name == "properties") g.properties = attributes_of(r.get());
            // A section of settings alone (print settings) counts once.
            else if (!known_section(name) && xmlTextReaderHasAttributes(r.get()) == 1)
                ++g.unheld[unheld_section(name)];
        } else if (depth == 2) {
            if (section == "palette" && name == "palette_item") {
                Item item;
                item.a = attributes_of(r.get());
                // The position is taken before the item is pushed, so the first item gets 0 unless
                // its own index says otherwise.
                item.index = static_cast<int>(g.palette.size());
                if (auto k = whole_of(item.a, "index")) item.index = *k;
                g.palette.push_back(std::move(item));
            } else if (section == "fullstitches" && name == "stitch") {
                g.stitches.push_back({attributes_of(r.get()), line});
                // The mark is only counted; the stitch itself is read like the others.
                if (lower(text_of(g.stitches.back().a, "marked")) == "true") ++g.marked;
            } else if (section == "partstitches" && name == "partstitch") {
                g.parts.push_back({attributes_of(r.get()), line});
            } else if (section == "backstitches" && name == "backstitch") {
                g.lines.push_back({attributes_of(r.get()), line});
            } else if (section == "ornaments_inc_knots_and_beads" && name == "object") {
                g.objects.push_back({attributes_of(r.get()), line});
            } else if (!known_section(section)) {
                // Entries count one by one: a commentboxes section without attributes but with
                // three children ends up as "3 comment boxes not held".
                ++g.unheld[unheld_section(section)];
            }
        } else if (depth == 3 && section == "palette" && name == "blend" && !g.palette.empty()) {
            // Elements come in document order, so the last item pushed is the one that encloses
            // this blend.
            ++g.palette.back().blends;
        }
    }
    // A root that was seen means the text began as XML and broke later, so a line can be named.
    // Without a root there is nothing to point at, and the file is simply called not XML. What was
    // gathered before the damage is not used.
    if (status < 0 || !root_seen) {
        if (!root_seen && g.palette.empty()) return "not an XML file";
        return "the XML is damaged near line " +
               std::to_string(xmlTextReaderGetParserLineNumber(r.get()));
    }
    return std::nullopt;
}

// ---- the chart made from it ----

struct Brand_code {
    std::string brand, code;
};

// "DMC    310", "DMC 158 [+]", "  310": the last word is the number, what comes before
// it the brand.
Brand_code split_number(std::string_view number) {
    // For "DMC 158 [+]" the mark is cut off first, leaving "DMC 158", and the last blank then
    // parts "DMC" from "158". Without that step "[+]" would be taken for the number. A single word
    // such as "310" has no blank and comes back with an empty brand, which later sends it to
    // range_of.
    std::string_view s = trimmed(number);
    if (s.size() >= 3 && s.substr(s.size() - 3) == "[+]") s = trimmed(s.substr(0, s.size() - 3));
    const size_t blank = s.find_last_of(" \t");
    if (blank == std::string_view::npos) return {"", std::string(s)};
    return {std::string(trimmed(s.substr(0, blank))), std::string(s.substr(blank + 1))};
}

std::string plural(long n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Half-stitch units from a coordinate in stitches, and whether it lay on the lattice.
// A coordinate far outside any chart comes back as -1, which no chart holds.
int half_units(double v, bool* moved) {
    // 2.3 stitches is 4.6 half units, which rounds to 5 and sets moved. 2.5 gives exactly 5 and
    // leaves moved alone. The flag is never cleared here, so one flag can gather the result for
    // several coordinates. The tolerance lets tiny floating-point errors pass as on the lattice,
    // and the range test comes before the cast, which would be undefined for huge values.
    const double h = std::round(v * 2);
    if (!(h >= -1e6 && h <= 1e6)) return -1;
    if (std::fabs(h - v * 2) > 1e-6) *moved = true;
    return static_cast<int>(h);
}

// Turns the gathered elements into a chart in steps that share its members. The stitch steps write
// provisional slots where the chart expects symbols, because the final symbols depend on how often
// each thread is used; symbols_and_colours then replaces the slots. An object serves for one
// build, which moves the result out.
class Builder {
  public:
    Builder(Gathered& g, const Oxs_rules& rules) : g_(g), rules_(rules) {}
    std::variant<Oxs_read, std::string> build();

  private:
    std::optional<std::string> size();
    std::optional<std::string> threads();
    std::optional<std::string> full_stitches();
    std::optional<std::string> part_stitches();
    std::optional<std::string> backstitch();
    std::optional<std::string> objects();
    void symbols_and_colours();
    // Looks up the palette index in the named attribute. On success either *symbol holds a
    // provisional slot, or *cloth is true and *symbol is untouched, so callers must test cloth
    // before they use the symbol.
    std::optional<std::string> symbol_of(const Element& e, std::string_view attribute,
                                         uint8_t* symbol, bool* cloth);
    std::string where(const Element& e) const { return "line " + std::to_string(e.line); }

    Gathered& g_;
    const Oxs_rules& rules_;
    Oxs_read out_;
    // Refers into out_, so out_ must be declared before it. A copied Builder would still write to
    // the first one's chart.
    chart::Chart& c_ = out_.chart;
    std::map<int, size_t> item_at_;     // palette index to its item
    std::map<int, uint8_t> symbol_at_;  // palette index to a provisional slot 1..253
    // Slot 0 stands for an empty cell. The filler entry makes real threads start at 1 and makes
    // the vector's size the next free slot.
    std::vector<int> index_of_slot_{0}; // slot to palette index
    long cloth_stitches_ = 0, moved_ends_ = 0, moved_knots_ = 0, sized_beads_ = 0;
    // Phrase to count. A count of zero means the phrase already contains its number, and build
    // then prints it as it is.
    std::map<std::string, long> changed_;
};

// Has to run first: blank_chart replaces the whole chart, and the later steps check their
// coordinates against its width and height.
std::optional<std::string> Builder::size() {
    // An absent or unreadable size falls back to 100, while a readable 0 or a negative number is
    // refused below.
    const int w = whole_of(g_.properties, "chartwidth").value_or(100);
    const int h = whole_of(g_.properties, "chartheight").value_or(100);
    if (w < 1 || h < 1) return "the chart's size is not a number of stitches";
    if (w > chart::MAX_WIDTH || h > chart::MAX_HEIGHT)
        return "the chart is " + std::to_string(w) + " x " + std::to_string(h) +
               " stitches; at most 640 x 480 can be read";
    c_ = chart::blank_chart(w, h);
    const auto spi = number_of(g_.properties, "stitchesperinch");
    const auto spi_y = number_of(g_.properties, "stitchesperinch_y");
    // One figure serves both directions unless stitchesperinch_y gives the rows their own. With 14
    // and 16 the chart gets 14 stitches and 16 rows to the inch. Values outside 1 to 100 are
    // passed over and the blank chart's gauge stays.
    if (spi && *spi >= 1 && *spi <= 100) {
        c_.gauge.stitches_per_inch = static_cast<float>(*spi);
        c_.gauge.rows_per_inch = static_cast<float>(*spi);
    }
    if (spi_y && *spi_y >= 1 && *spi_y <= 100) c_.gauge.rows_per_inch = static_cast<float>(*spi_y);
    const auto across = whole_of(g_.properties, "gridlines_across");
    const auto up_down = whole_of(g_.properties, "gridlines_updown");
    if (across && *across >= 1 && *across <= 640) c_.lines.across = *across;
    if (up_down && *up_down >= 1 && *up_down <= 480) c_.lines.up_down = *up_down;
    // A file of ours keeps every pattern setting; the title is the chart's own.
    if (g_.properties.count("gifcht_pattern"))
        c_.pattern = chart::parse_pattern_settings_text(text_of(g_.properties, "gifcht_pattern"));
    // Comes after the pattern settings, which replace the whole pattern and would otherwise
    // overwrite the title.
    c_.pattern.title = text_of(g_.properties, "charttitle");
    c_.extras.notes = {text_of(g_.properties, "author"), text_of(g_.properties, "copyright"),
                       text_of(g_.properties, "instructions")};
    return std::nullopt;
}

// Gives each thread a slot in palette order and leaves the cloth without one. It must run before
// the stitch steps, which look up their slots here.
std::optional<std::string> Builder::threads() {
    int cloths = 0;
    for (size_t n = 0; n < g_.palette.size(); ++n) {
        const Item& item = g_.palette[n];
        if (item.index < 0) return "palette item " + std::to_string(item.index) + " has no index";
        // Cloth items are entered too, so that symbol_of can tell a stitch in the cloth colour
        // from one whose index does not exist. A repeated index is refused because a stitch using
        // it could mean either thread.
        if (!item_at_.emplace(item.index, n).second)
            return "palette index " + std::to_string(item.index) + " is given twice";
        if (item.index == 0 || lower(trimmed(text_of(item.a, "number"))) == "cloth") {
            ++cloths;
            continue;
        }
        // The size counts the filler, so it equals the slot about to be given. The 253rd thread
        // finds 253 and fits; a 254th finds 254 and is refused. The slots therefore fit in a
        // uint8_t.
        if (index_of_slot_.size() > static_cast<size_t>(chart::SYMBOLS))
            return "the palette has more than 253 threads";
        symbol_at_[item.index] = static_cast<uint8_t>(index_of_slot_.size());
        index_of_slot_.push_back(item.index);
    }
    if (cloths > 1) g_.unheld["second fabric"] += cloths - 1;
    out_.in.threads = static_cast<long>(index_of_slot_.size() - 1);
    return std::nullopt;
}

std::optional<std::string> Builder::symbol_of(const Element& e, std::string_view attribute,
                                              uint8_t* symbol, bool* cloth) {
    const auto k = whole_of(e.a, attribute);
    if (!k) return where(e) + ": " + std::string(attribute) + " is not a palette index";
    *cloth = false;
    auto it = symbol_at_.find(*k);
    if (it == symbol_at_.end()) {
        // An index with an item but no slot is cloth. Index 0 means cloth even when the palette
        // does not list it.
        if (item_at_.count(*k) || *k == 0) {
            *cloth = true;
            return std::nullopt;
        }
        return where(e) + ": palette index " + std::to_string(*k) + " does not exist";
    }
    *symbol = it->second;
    return std::nullopt;
}

std::optional<std::string> Builder::full_stitches() {
    for (const Element& e : g_.stitches) {
        // Counts elements, whereas the chart's own count is of filled cells. Two stitches on the
        // same cell are 2 read and 1 held, since the later one replaces the earlier.
        ++out_.in.stitches;
        const auto x = whole_of(e.a, "x"), y = whole_of(e.a, "y");
        if (!x || !y) return where(e) + ": a stitch without whole x and y";
        // Checked before at(), whose cells run from 0 to width - 1 and height - 1.
        if (*x < 0 || *y < 0 || *x >= c_.width || *y >= c_.height)
            return where(e) + ": stitch (" + std::to_string(*x) + ", " + std::to_string(*y) +
                   ") lies outside the chart";
        uint8_t symbol = 0;
        bool cloth = false;
        if (auto error = symbol_of(e, "palindex", &symbol, &cloth)) return error;
        if (cloth) {
            ++cloth_stitches_;
            continue;
        }
        c_.at(*x, *y) = symbol;
    }
    return std::nullopt;
}

std::optional<std::string> Builder::part_stitches() {
    using chart::Corner;
    using chart::Part_kind;
    for (const Element& e : g_.parts) {
        ++out_.in.parts;
        const auto x = whole_of(e.a, "x"), y = whole_of(e.a, "y");
        const auto direction = whole_of(e.a, "direction");
        if (!x || !y) return where(e) + ": a part stitch without whole x and y";
        if (*x < 0 || *y < 0 || *x >= c_.width || *y >= c_.height)
            return where(e) + ": part stitch (" + std::to_string(*x) + ", " + std::to_string(*y) +
                   ") lies outside the chart";
        if (!direction || *direction < 1 || *direction > 4)
            return where(e) + ": a part stitch's direction must be 1 to 4";
        // 1: "\" splits the cell, index 1 the bottom left three-quarter, 2 the top right;
        // 2: "/", index 1 top left, 2 bottom right; 3 and 4: half stitches "/" and "\".
        const Corner corners[4][2] = {{Corner::bottom_left, Corner::top_right},
                                      {Corner::top_left, Corner::bottom_right},
                                      {Corner::bottom_left, Corner::bottom_left},
                                      {Corner::top_left, Corner::top_left}};
        // Directions 1 and 2 can give two three-quarter stitches in one cell, one for each palette
        // index. Directions 3 and 4 are a single half stitch, so palindex2 is not looked at.
        const int sides = *direction <= 2 ? 2 : 1;
        for (int side = 0; side < sides; ++side) {
            const std::string attribute = side == 0 ? "palindex1" : "palindex2";
            // A side without its attribute is simply not stitched; an attribute that is present
            // must name a palette entry or cloth.
            if (!e.a.count(attribute)) continue;
            uint8_t symbol = 0;
            bool cloth = false;
            if (auto error = symbol_of(e, attribute, &symbol, &cloth)) return error;
            if (cloth) continue;
            c_.extras.parts.push_back({*x, *y,
                                       *direction <= 2 ? Part_kind::three_quarter : Part_kind::half,
                                       corners[*direction - 1][side], symbol});
        }
    }
    return std::nullopt;
}

std::optional<std::string> Builder::backstitch() {
    for (const Element& e : g_.lines) {
        ++out_.in.lines;
        const std::string type = lower(text_of(e.a, "objecttype"));
        // Left out before the coordinates are read, so a curve does not fail the file for what its
        // points say.
        if (type == "curvedstitch" || e.a.count("x3")) {
            ++g_.unheld["curved stitch"];
            continue;
        }
        if (type == "daisy" || type == "bugle") ++changed_[type + " stitches drawn as backstitch"];
        const auto x1 = number_of(e.a, "x1"), y1 = number_of(e.a, "y1");
        const auto x2 = number_of(e.a, "x2"), y2 = number_of(e.a, "y2");
        if (!x1 || !y1 || !x2 || !y2) return where(e) + ": a backstitch without x1, y1, x2, y2";
        // One flag for all four coordinates, so a line with both ends moved still counts once.
        bool moved = false;
        chart::Backstitch l{half_units(*x1, &moved), half_units(*y1, &moved),
                            half_units(*x2, &moved), half_units(*y2, &moved)};
        // Line ends lie on the edges of cells, so both 0 and twice the width are allowed: in a
        // chart 100 wide, 0 to 200. This also catches the -1 that half_units returns for a
        // coordinate far outside.
        for (int v : {l.x1, l.x2})
            if (v < 0 || v > 2 * c_.width) return where(e) + ": a backstitch outside the chart";
        for (int v : {l.y1, l.y2})
            if (v < 0 || v > 2 * c_.height) return where(e) + ": a backstitch outside the chart";
        bool cloth = false;
        if (auto error = symbol_of(e, "palindex", &l.symbol, &cloth)) return error;
        if (cloth) continue;
        if (auto strands = whole_of(e.a, "strands"); strands && *strands >= 1 && *strands <= 12)
            l.strands = static_cast<uint8_t>(*strands);
        if (moved) ++moved_ends_;
        // Tested after rounding: a line from (1, 1) to (1.2, 1) has both ends at (2, 2) in half
        // units and no length left. It still counts as read, and the note explains the difference.
        if (l.x1 == l.x2 && l.y1 == l.y2) {
            ++changed_["backstitches shorter than half a stitch dropped"];
            continue;
        }
        c_.extras.lines.push_back(l);
    }
    return std::nullopt;
}

// Handles the mixed ornament section: knots and beads go to the chart's knots, quarters and tents
// to its part stitches. They are counted as read before the cloth test, so one in the cloth colour
// shows in the first count but not in the second.
std::optional<std::string> Builder::objects() {
    using chart::Corner;
    using chart::Part_kind;
    for (const Element& e : g_.objects) {
        const std::string type = lower(text_of(e.a, "objecttype"));
        // A bead is any type that starts with "bead", so one with a size after the word is
        // accepted too and counted in sized_beads_.
        const bool knot = type == "knot", bead = type.rfind("bead", 0) == 0;
        const bool quarter = type == "quarter", tent = type == "tent";
        if (knot) ++out_.in.knots;
        if (bead) ++out_.in.beads;
        if (quarter || tent) ++out_.in.parts;
        // Passed over before position and colour are checked, so an unfamiliar object can't make
        // the whole read fail.
        if (!knot && !bead && !quarter && !tent) {
            ++g_.unheld[(type.empty() ? std::string("untyped") : type) + " object"];
            continue;
        }
        const auto x = number_of(e.a, "x1"), y = number_of(e.a, "y1");
        if (!x || !y) return where(e) + ": an object without x1 and y1";
        if (*x < 0 || *y < 0 || *x > c_.width || *y > c_.height)
            return where(e) + ": an object outside the chart";
        uint8_t symbol = 0;
        bool cloth = false;
        if (auto error = symbol_of(e, "palindex", &symbol, &cloth)) return error;
        if (cloth) continue;
        if (knot || bead) {
            bool moved = false;
            chart::Knot k{half_units(*x, &moved), half_units(*y, &moved),
                          bead ? chart::Knot_kind::bead : chart::Knot_kind::french_knot, symbol};
            if (moved) ++moved_knots_;
            if (bead && type != "bead") ++sized_beads_;
            c_.extras.knots.push_back(k);
            continue;
        }
        // A quarter or a tent names its cell by its top left corner in half stitches.
        bool moved = false;
        // Rounds down to the half stitch, where half_units alone would go to the nearest. 3.8
        // becomes 3.5 and then 7, which is the right half of cell 3; rounding would give 8 and
        // land in cell 4. The value is then already on the lattice, so moved stays false and is
        // not used.
        const int hx = half_units(std::floor(*x * 2) / 2, &moved);
        const int hy = half_units(std::floor(*y * 2) / 2, &moved);
        // The bounds test above allows a coordinate equal to the width or height; the minimum
        // brings it back to the last cell.
        const int cx = std::min(hx / 2, c_.width - 1), cy = std::min(hy / 2, c_.height - 1);
        if (tent) {
            // A missing or unreadable direction counts as 2, which starts the half stitch at the
            // bottom left.
            const auto direction = whole_of(e.a, "direction").value_or(2);
            c_.extras.parts.push_back({cx, cy, Part_kind::half,
                                       direction == 1 ? Corner::top_left : Corner::bottom_left,
                                       symbol});
            continue;
        }
        // An odd half unit is the far half of its cell: hx = 7 is cell 3, right side, and hx = 6
        // is cell 3, left side.
        const bool right = hx % 2 == 1, bottom = hy % 2 == 1;
        const Corner corner = bottom ? (right ? Corner::bottom_right : Corner::bottom_left)
                                     : (right ? Corner::top_right : Corner::top_left);
        // Only an explicit "false" makes a full quarter; without the attribute the stitch becomes
        // a petite.
        const std::string petit = lower(trimmed(text_of(e.a, "petit")));
        c_.extras.parts.push_back(
            {cx, cy, petit == "false" ? Part_kind::quarter : Part_kind::petite, corner, symbol});
    }
    return std::nullopt;
}

// Symbols by the converter's rule (the most used thread the plainest character), unless the
// file is one of ours and gives each thread its own character; the screen colours as the
// converter chooses them.
void Builder::symbols_and_colours() {
    const size_t slots = index_of_slot_.size();
    // Indexed by provisional slot. A full stitch weighs 2 and any part, line or knot 1. Empty
    // cells add to slot 0, which does no harm because the order below starts at slot 1.
    std::vector<long> used(slots, 0);
    for (uint8_t s : c_.stitches)
        used[s] += 2;
    for (const chart::Part_stitch& p : c_.extras.parts)
        ++used[p.symbol];
    for (const chart::Backstitch& l : c_.extras.lines)
        ++used[l.symbol];
    for (const chart::Knot& k : c_.extras.knots)
        ++used[k.symbol];
    std::vector<size_t> order(slots - 1);
    std::iota(order.begin(), order.end(), size_t{1});
    // Stable, so threads used equally often keep their palette order and the same file gives the
    // same symbols each time.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return used[a] > used[b]; });

    std::vector<uint8_t> symbol_of_slot(slots, 0);
    const bool ours = text_of(g_.properties, "software") == "gifcht";
    bool own_symbols = ours;
    std::vector<bool> taken(chart::SYMBOLS + 1, false);
    // Stops at the first thread whose character is not a known symbol or is already taken, since
    // two threads sharing a symbol could not be told apart. What was filled in by then does not
    // matter: the fallback below assigns every slot from 1 up again.
    for (size_t slot = 1; slot < slots && own_symbols; ++slot) {
        const std::string symbol = text_of(g_.palette[item_at_[index_of_slot_[slot]]].a, "symbol");
        int found = 0;
        for (int k = 1; k <= chart::SYMBOLS && !found; ++k)
            if (chart::symbol_utf8(k) == symbol) found = k;
        if (!found || taken[found])
            own_symbols = false;
        else
            taken[found] = true;
        symbol_of_slot[slot] = static_cast<uint8_t>(found);
    }
    if (!own_symbols) {
        // Needs at least as many entries as there are threads, which can be 253. If slot 4 is used
        // most, order[0] is 4 and that slot gets symbols[0].
        const std::vector<int> symbols = rules_.symbol_order();
        for (size_t rank = 0; rank < order.size(); ++rank)
            symbol_of_slot[order[rank]] = static_cast<uint8_t>(symbols[rank]);
    }

    // Replaces slots by final symbols, here and in the three loops below. It must happen exactly
    // once and after the counting, which reads these fields as slots. Entry 0 of the table stays
    // 0, so empty cells remain empty.
    for (uint8_t& s : c_.stitches)
        s = symbol_of_slot[s];
    for (chart::Part_stitch& p : c_.extras.parts)
        p.symbol = symbol_of_slot[p.symbol];
    for (chart::Backstitch& l : c_.extras.lines)
        l.symbol = symbol_of_slot[l.symbol];
    for (chart::Knot& k : c_.extras.knots)
        k.symbol = symbol_of_slot[k.symbol];

    long unbranded = 0, unmatched = 0, blends = 0, uncoloured = 0, line_colours = 0,
         print_colours = 0;
    std::vector<chart::Rgb> shown;
    std::vector<int> shown_symbol;
    // Goes from the most used thread down, so that shown is built in the order screen_colours
    // expects.
    for (size_t slot : order) {
        const Item& item = g_.palette[item_at_[index_of_slot_[slot]]];
        const int k = symbol_of_slot[slot];
        auto rgb = rgb_of(text_of(item.a, "color"));
        if (!rgb) {
            ++uncoloured;
            // A thread without a readable colour still needs one for the key and the screen; the
            // note at the end tells of it.
            rgb = chart::Rgb{0xFF, 0x00, 0xFF};
        }
        Brand_code bc = split_number(text_of(item.a, "number"));
        if (bc.brand.empty() && !bc.code.empty()) {
            if (auto brand = rules_.range_of(bc.code, *rgb)) {
                bc.brand = *brand;
                ++unbranded;
            } else {
                ++unmatched;
            }
        }
        bc.brand = rules_.known_brand(bc.brand);
        const std::string blend = lower(trimmed(text_of(item.a, "blendcolor")));
        // Either blend elements or a blendcolor other than "nil" makes a blend; a thread with both
        // still counts once.
        if (item.blends > 0 || (!blend.empty() && blend != "nil")) ++blends;
        // A backstitch shown in a colour of its own: the chart draws it in the thread's.
        if (const auto line_rgb = rgb_of(text_of(item.a, "bscolor")); line_rgb && *line_rgb != *rgb)
            ++line_colours;
        if (const auto print_rgb = rgb_of(text_of(item.a, "printcolor"));
            print_rgb && *print_rgb != *rgb)
            ++print_colours;
        // In a file whose software is "gifcht", keyed="false" marks a symbol that has no thread in
        // the key. It gets no key entry, but its strands and its screen colour are still kept.
        const bool keyed = !(ours && text_of(item.a, "keyed") == "false");
        if (keyed) c_.key[k] = chart::Thread{bc.brand, bc.code, text_of(item.a, "name"), *rgb};
        if (auto s = whole_of(item.a, "strands"); s && *s >= 1 && *s <= 12)
            c_.extras.strands[k] = static_cast<uint8_t>(*s);
        if (auto s = whole_of(item.a, "bsstrands"); s && *s >= 1 && *s <= 12)
            c_.extras.line_strands[k] = static_cast<uint8_t>(*s);
        // Threads without a stitch are left out so that they take no part in the choice of screen
        // colours. shown and shown_symbol grow together, so the same position in both means the
        // same thread.
        if (used[slot] > 0) {
            shown.push_back(*rgb);
            shown_symbol.push_back(k);
        }
    }
    const std::vector<uint8_t> entries = rules_.screen_colours(shown, c_.palette);
    // entries runs parallel to shown; the second bound guards against an answer with fewer entries
    // than threads.
    for (size_t rank = 0; rank < shown_symbol.size() && rank < entries.size(); ++rank)
        c_.symbol_colors[shown_symbol[rank]] = entries[rank];

    // These phrases carry their own number in the middle or at the front, so adding 0 just creates
    // the entry, and build prints it without a count before it.
    if (unbranded)
        changed_[plural(unbranded, "thread without a brand", "threads without a brand") +
                 " matched to a range by number and colour"] += 0;
    if (unmatched)
        changed_[plural(unmatched, "thread", "threads") + " without a brand kept as colours"] += 0;
    if (line_colours)
        changed_[plural(line_colours, "thread's own backstitch colour",
                        "threads' own backstitch colours") +
                 " not held (lines drawn in the thread's colour)"] += 0;
    if (print_colours)
        changed_[plural(print_colours, "thread's own print colour", "threads' own print colours") +
                 " not held"] += 0;
    if (blends)
        changed_[plural(blends, "blend kept as its first colour",
                        "blends kept as their first colours")] += 0;
    if (uncoloured)
        changed_[plural(uncoloured, "thread", "threads") + " without a colour shown in magenta"] +=
            0;
}

std::variant<Oxs_read, std::string> Builder::build() {
    // The first step that fails ends the build with its sentence. The order matters: size makes
    // the chart, threads gives out the slots, and the four stitch steps use both.
    for (auto step : {&Builder::size, &Builder::threads, &Builder::full_stitches,
                      &Builder::part_stitches, &Builder::backstitch, &Builder::objects})
        if (auto error = (this->*step)()) return *error;
    // Runs after all stitch steps, because it counts their use of each thread, and before the
    // extras are sorted, so that the sort sees final symbols.
    symbols_and_colours();
    chart::sort_extras(c_.extras);
    // The second set of counts is taken from the finished chart and not kept along the way, so
    // whatever was dropped or overwritten shows as a difference from what was read.
    for (uint8_t s : c_.stitches)
        if (s) ++out_.out.stitches;
    out_.out.parts = static_cast<long>(c_.extras.parts.size());
    out_.out.lines = static_cast<long>(c_.extras.lines.size());
    for (const chart::Knot& k : c_.extras.knots)
        ++(k.kind == chart::Knot_kind::bead ? out_.out.beads : out_.out.knots);
    for (int k = 1; k <= chart::SYMBOLS; ++k)
        if (c_.key[k]) ++out_.out.threads;

    if (cloth_stitches_)
        out_.notes.push_back(plural(cloth_stitches_, "stitch", "stitches") +
                             " in the cloth colour left empty");
    if (moved_ends_)
        out_.notes.push_back(plural(moved_ends_, "backstitch", "backstitches") +
                             " moved to the half-stitch lattice");
    if (moved_knots_)
        out_.notes.push_back(plural(moved_knots_, "knot or bead", "knots and beads") +
                             " moved to the nearest corner, edge or centre");
    if (sized_beads_)
        out_.notes.push_back(
            plural(sized_beads_, "bead of a stated size", "beads of stated sizes") +
            " kept as beads");
    if (g_.marked)
        out_.notes.push_back(plural(g_.marked, "stitch", "stitches") +
                             " marked as done, the marks not held");
    for (const auto& [what, n] : changed_)
        out_.notes.push_back(n ? std::to_string(n) + " " + what : what);
    for (const auto& [what, n] : g_.unheld) {
        // "comment box" becomes "comment boxes", and "section of print settings" becomes "sections
        // of print settings". The 7 is the length of both "section" and "element".
        const std::string many = what.back() == 'x'              ? what + "es"
                                 : what.rfind("section", 0) == 0 ? "sections" + what.substr(7)
                                 : what.rfind("element", 0) == 0 ? "elements" + what.substr(7)
                                                                 : what + "s";
        out_.notes.push_back(plural(n, what, many) + " not held");
    }
    // Moved explicitly, since a member is not moved by a plain return and the whole chart would be
    // copied.
    return std::move(out_);
}

} // namespace

// Judges from the first bytes without the parser. A comment or processing instruction that does
// not end within head gives false, so the caller must pass enough of the file to reach the root
// element.
bool looks_like_oxs(std::span<const uint8_t> head) {
    std::string_view s(reinterpret_cast<const char*>(head.data()), head.size());
    if (s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    // Past the declaration, processing instructions, comments and blanks to the first tag.
    for (;;) {
        while (!s.empty() && (s[0] == ' ' || s[0] == '\t' || s[0] == '\r' || s[0] == '\n'))
            s.remove_prefix(1);
        if (s.substr(0, 2) == "<?") {
            size_t end = s.find("?>");
            if (end == std::string_view::npos) return false;
            s.remove_prefix(end + 2);
        } else if (s.substr(0, 4) == "<!--") {
            size_t end = s.find("-->");
            if (end == std::string_view::npos) return false;
            s.remove_prefix(end + 3);
        } else {
            break;
        }
    }
    // Needs the character after "<chart" as well; without it "<charts>" would pass for the root
    // element.
    if (s.substr(0, 6) != "<chart" || s.size() < 7) return false;
    const char after = s[6];
    return after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n' ||
           after == '/';
}

std::variant<Oxs_read, std::string> read_oxs(std::span<const uint8_t> bytes,
                                             const Oxs_rules& rules) {
    // Checked before anything scans or parses the bytes; gather also relies on this limit when it
    // casts the size to int.
    if (bytes.size() > OXS_SIZE_LIMIT)
        return "the file is larger than " + std::to_string(OXS_SIZE_LIMIT >> 20) +
               " MB, more than any chart of 640 x 480 stitches needs";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Searches the raw bytes before the parser sees them. The words are therefore refused wherever
    // they stand, even inside a comment.
    if (text.find("<!DOCTYPE") != std::string_view::npos ||
        text.find("<!ENTITY") != std::string_view::npos)
        return "the file declares a document type or entities, which an OXS file never needs";
    Gathered g;
    if (auto error = gather(bytes, g)) return *error;
    return Builder(g, rules).build();
}

std::string oxs_summary(const Oxs_read& r) {
    // Used for both halves of the line, so the two lists have the same order and can be compared
    // item by item.
    const auto counts = [](const Oxs_counts& c) {
        return plural(c.stitches, "stitch", "stitches") + ", " +
               plural(c.parts, "part stitch", "part stitches") + ", " +
               plural(c.lines, "backstitch", "backstitches") + ", " +
               plural(c.knots, "knot", "knots") + ", " + plural(c.beads, "bead", "beads") + ", " +
               plural(c.threads, "thread", "threads");
    };
    std::string line = "read " + counts(r.in) + "; the chart holds " + counts(r.out);
    if (!r.notes.empty()) {
        line += "; ";
        for (size_t k = 0; k < r.notes.size(); ++k)
            line += (k ? ", " : "") + r.notes[k];
    }
    return line;
}

} // namespace convert
