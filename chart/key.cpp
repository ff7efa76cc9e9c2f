// The thread key block: an application extension of its own after the image data, lines
// of text checked by a CRC-32: the threads of the key and the pattern settings.
#include "chart/key.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "chart/codec.h"
#include "chart/stitches_block.h"

namespace chart {

namespace {

constexpr uint8_t EXTENSION = 0x21;
constexpr uint8_t APPLICATION = 0xFF;
constexpr std::string_view CRC_PREFIX = "crc32 ";

// The inner call with a null buffer gives zlib's starting value, which the outer call carries over
// the n bytes; no bytes at all give 0.
uint32_t crc_of(const uint8_t* p, size_t n) {
    return static_cast<uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), p, static_cast<uInt>(n)));
}

// A field as written: a tab or a line end would end it, so they become blanks; a text
// longer than a key may give is cut at the last whole character that fits.
std::string field(const std::string& s) {
    std::string out = s;
    if (out.size() > MAX_THREAD_TEXT) {
        std::size_t n = MAX_THREAD_TEXT;
        while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80)
            --n;
        out.resize(n);
    }
    for (char& c : out)
        if (c == '\t' || c == '\n') c = ' ';
    return out;
}

std::string hex2(int v) {
    static const char digits[] = "0123456789abcdef";
    return {digits[(v >> 4) & 15], digits[v & 15]};
}

// Upper-case digits give -1 as well, so the colours and the checksum have one accepted spelling,
// the one hex2 writes.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// rrggbb in lower-case hex.
bool parse_rgb(std::string_view s, Rgb* rgb) {
    if (s.size() != 6) return false;
    uint8_t v[3];
    // Two digits make one component: "ff8000" gives 255, 128 and 0.
    for (int k = 0; k < 3; ++k) {
        int hi = hex_digit(s[2 * k]), lo = hex_digit(s[2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        v[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    *rgb = {v[0], v[1], v[2]};
    return true;
}

// One line "index\tbrand\tcode\tname\trrggbb" into key; false when it does not check.
bool parse_line(std::string_view line, Thread_key& key) {
    std::string_view parts[5];
    for (int k = 0; k < 4; ++k) {
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return false;
        parts[k] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    if (line.find('\t') != std::string_view::npos) return false;
    parts[4] = line;
    int index = 0;
    auto [end, ec] = std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), index);
    if (ec != std::errc() || end != parts[0].data() + parts[0].size() || parts[0].empty() ||
        parts[0][0] == '0')
        return false;
    if (index < 1 || index > SYMBOLS || key[index]) return false;
    for (int k = 1; k <= 3; ++k)
        if (parts[k].size() > MAX_THREAD_TEXT) return false;
    Thread t{std::string(parts[1]), std::string(parts[2]), std::string(parts[3]), {}};
    if (!parse_rgb(parts[4], &t.rgb)) return false;
    key[index] = std::move(t);
    return true;
}


// ---- pattern settings ----

// A number as its shortest text that reads back as the same double.
std::string decimal_text(double v) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::optional<double> decimal_value(std::string_view s, double low, double high) {
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (!(v >= low && v <= high)) return std::nullopt;
    return v;
}

// The words each enumerator is written as, in the order of the enumeration.
constexpr std::array<std::string_view, 2> PAPER_WORDS = {"a4", "letter"};
constexpr std::array<std::string_view, 3> STYLE_WORDS = {"colour", "symbols", "both"};
constexpr std::array<std::string_view, 3> NUMBERING_WORDS = {"cross-stitch", "knitting-flat",
                                                            "knitting-round"};
constexpr std::array<std::string_view, 3> COLOURWORK_WORDS = {"none", "stranded", "intarsia"};

template <class E, size_t N>
bool parse_word(std::string_view s, const std::array<std::string_view, N>& words, E* e) {
    for (size_t k = 0; k < N; ++k)
        if (s == words[k]) {
            *e = static_cast<E>(k);
            return true;
        }
    return false;
}

// Each setting as one line "name\tvalue"; an unset optional setting has no line.
std::string settings_lines(const Pattern_settings& p) {
    std::string out;
    const auto line = [&](std::string_view name, const std::string& value) {
        out += std::string(name) + '\t' + value + '\n';
    };
    line("title", field(p.title));
    line("paper", std::string(PAPER_WORDS[static_cast<size_t>(p.paper)]));
    line("cell", decimal_text(p.cell_mm));
    line("style", std::string(STYLE_WORDS[static_cast<size_t>(p.style)]));
    line("numbering", std::string(NUMBERING_WORDS[static_cast<size_t>(p.knitting)]));
    if (p.fabric_count) line("fabric", decimal_text(*p.fabric_count));
    line("strands", std::to_string(p.strands));
    if (p.yarn_per_stitch_cm) line("yarn-per-stitch", decimal_text(*p.yarn_per_stitch_cm));
    const Colourwork& work = p.colourwork;
    if (work.kind != Colourwork_kind::none) {
        line("colourwork", std::string(COLOURWORK_WORDS[static_cast<size_t>(work.kind)]));
        line("per-row", std::to_string(work.per_row));
        line("float", std::to_string(work.max_run));
        line("min-area", std::to_string(work.min_area));
    }
    return out;
}

// A whole number from 1 to high into field; anything else leaves it as it was.
void whole_setting(std::string_view value, int high, int* field) {
    if (auto v = decimal_value(value, 1, high); v && *v == std::floor(*v))
        *field = static_cast<int>(*v);
}

// One setting line into the settings. A setting this reader does not know, or a value out
// of its range, leaves the setting as it was: a later writer may add settings, and the
// thread key beside them stays good.
void parse_setting(std::string_view name, std::string_view value, Pattern_settings& p) {
    if (name == "title") {
        if (value.size() <= MAX_THREAD_TEXT) p.title = std::string(value);
    } else if (name == "paper") {
        parse_word(value, PAPER_WORDS, &p.paper);
    } else if (name == "cell") {
        if (auto v = decimal_value(value, MIN_CELL_MM, MAX_CELL_MM)) p.cell_mm = *v;
    } else if (name == "style") {
        parse_word(value, STYLE_WORDS, &p.style);
    } else if (name == "numbering") {
        parse_word(value, NUMBERING_WORDS, &p.knitting);
    } else if (name == "fabric") {
        if (auto v = decimal_value(value, MIN_FABRIC_COUNT, MAX_FABRIC_COUNT)) p.fabric_count = v;
    } else if (name == "strands") {
        if (auto v = decimal_value(value, 1, MAX_STRANDS); v && *v == std::floor(*v))
            p.strands = static_cast<int>(*v);
    } else if (name == "yarn-per-stitch") {
        if (auto v = decimal_value(value, 0, MAX_YARN_PER_STITCH_CM); v && *v > 0)
            p.yarn_per_stitch_cm = v;
    } else if (name == "colourwork") {
        parse_word(value, COLOURWORK_WORDS, &p.colourwork.kind);
    } else if (name == "per-row") {
        whole_setting(value, MAX_PER_ROW, &p.colourwork.per_row);
    } else if (name == "float") {
        whole_setting(value, MAX_RUN, &p.colourwork.max_run);
    } else if (name == "min-area") {
        whole_setting(value, MAX_MIN_AREA, &p.colourwork.min_area);
    }
}

// A setting line begins with a lower-case letter, a thread line with a digit.
bool is_setting_line(std::string_view line) {
    return !line.empty() && line[0] >= 'a' && line[0] <= 'z';
}

} // namespace

std::string pattern_settings_text(const Pattern_settings& settings) {
    return settings_lines(settings);
}

Pattern_settings parse_pattern_settings_text(std::string_view text) {
    Pattern_settings p;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const size_t tab = line.find('\t');
        if (tab != std::string_view::npos) parse_setting(line.substr(0, tab), line.substr(tab + 1), p);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return p;
}

std::vector<uint8_t> checked_text_block(std::string_view identifier, std::string lines) {
    const uint32_t crc = crc_of(reinterpret_cast<const uint8_t*>(lines.data()), lines.size());
    std::string crc_text;
    for (int shift = 24; shift >= 0; shift -= 8)
        crc_text += hex2(static_cast<int>(crc >> shift) & 0xFF);
    lines += std::string(CRC_PREFIX) + crc_text + '\n';

    std::vector<uint8_t> out;
    out.reserve(3 + IDENTIFIER_LENGTH + lines.size() + lines.size() / 255 + 2);
    out.push_back(EXTENSION);
    out.push_back(APPLICATION);
    out.push_back(IDENTIFIER_LENGTH);
    for (int k = 0; k < IDENTIFIER_LENGTH; ++k)
        out.push_back(static_cast<uint8_t>(identifier[k]));
    for (size_t at = 0; at < lines.size(); at += 255) {
        size_t n = std::min<size_t>(255, lines.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), lines.begin() + static_cast<long>(at),
                   lines.begin() + static_cast<long>(at + n));
    }
    out.push_back(0);
    return out;
}

std::vector<uint8_t> key_block(const Thread_key& key) {
    return key_block(key, Pattern_settings{});
}

std::vector<uint8_t> key_block(const Thread_key& key, const Pattern_settings& pattern) {
    const bool with_settings = pattern != Pattern_settings{};
    std::string lines;
    for (int k = 1; k <= SYMBOLS; ++k) {
        if (!key[k]) continue;
        const Thread& t = *key[k];
        lines += std::to_string(k) + '\t' + field(t.brand) + '\t' + field(t.code) + '\t' +
                 field(t.name) + '\t' + hex2(t.rgb.r) + hex2(t.rgb.g) + hex2(t.rgb.b) + '\n';
    }
    if (!with_settings) return checked_text_block(KEY_IDENTIFIER, std::move(lines));
    return checked_text_block(KEY_WITH_SETTINGS_IDENTIFIER, lines + settings_lines(pattern));
}

std::optional<std::string_view> checked_body(std::span<const uint8_t> lines) {
    const std::string_view text(reinterpret_cast<const char*>(lines.data()), lines.size());
    // The last line is the CRC of everything before it.
    if (text.empty() || text.back() != '\n') return std::nullopt;
    const size_t crc_at = text.rfind('\n', text.size() - 2);
    const size_t crc_line = crc_at == std::string_view::npos ? 0 : crc_at + 1;
    std::string_view crc = text.substr(crc_line, text.size() - 1 - crc_line);
    if (crc.substr(0, CRC_PREFIX.size()) != CRC_PREFIX) return std::nullopt;
    crc.remove_prefix(CRC_PREFIX.size());
    if (crc.size() != 8) return std::nullopt;
    uint32_t stated = 0;
    for (char c : crc) {
        int d = hex_digit(c);
        if (d < 0) return std::nullopt;
        stated = stated << 4 | static_cast<uint32_t>(d);
    }
    if (stated != crc_of(lines.data(), crc_line)) return std::nullopt;
    return text.substr(0, crc_line);
}

Thread_key parse_key_lines(const std::vector<uint8_t>& lines) {
    return parse_key_lines(lines, false).key;
}

Key_contents parse_key_lines(const std::vector<uint8_t>& lines, bool with_settings) {
    Key_contents contents;
    const std::optional<std::string_view> checked = checked_body(lines);
    if (!checked) return {};
    std::string_view body = *checked;
    while (!body.empty()) {
        const size_t end = body.find('\n');
        const std::string_view line = body.substr(0, end);
        body.remove_prefix(end + 1);
        if (with_settings && is_setting_line(line)) {
            const size_t tab = line.find('\t');
            if (tab == std::string_view::npos) return {};
            parse_setting(line.substr(0, tab), line.substr(tab + 1), contents.pattern);
        } else if (!parse_line(line, contents.key)) {
            return {};
        }
    }
    return contents;
}

Thread_key read_key_block(Byte_source& in) {
    return read_key_contents(in).key;
}

Key_contents read_key_contents(Byte_source& in) {
    if (in.get() != EXTENSION || in.get() != APPLICATION || in.get() != IDENTIFIER_LENGTH)
        return {};
    uint8_t identifier[IDENTIFIER_LENGTH];
    if (in.read(identifier, IDENTIFIER_LENGTH) != IDENTIFIER_LENGTH) return {};
    const bool with_settings =
        std::memcmp(identifier, KEY_WITH_SETTINGS_IDENTIFIER.data(), IDENTIFIER_LENGTH) == 0;
    if (!with_settings && std::memcmp(identifier, KEY_IDENTIFIER.data(), IDENTIFIER_LENGTH) != 0)
        return {};
    std::vector<uint8_t> lines;
    for (;;) {
        int count = in.get();
        if (count < 0) return {}; // cut short: no terminator
        if (count == 0) break;
        size_t at = lines.size();
        lines.resize(at + static_cast<size_t>(count));
        if (in.read(lines.data() + at, static_cast<size_t>(count)) != static_cast<size_t>(count))
            return {};
    }
    return parse_key_lines(lines, with_settings);
}

} // namespace chart

namespace chart {

namespace {

// The joined data sub-blocks of an extension, up to its terminator; none when the data
// ends first or it grows past the limit.
std::optional<std::vector<uint8_t>> sub_block_data(Byte_source& in, size_t limit) {
    std::vector<uint8_t> data;
    for (;;) {
        int count = in.get();
        if (count < 0) return std::nullopt;
        if (count == 0) return data;
        size_t at = data.size();
        if (at + static_cast<size_t>(count) > limit) return std::nullopt;
        data.resize(at + static_cast<size_t>(count));
        if (in.read(data.data() + at, static_cast<size_t>(count)) != static_cast<size_t>(count))
            return std::nullopt;
    }
}

// Enough for four part stitches in every stitch of a 640 x 480 chart and as many lines
// again; a larger block is no block of ours and is passed over.
constexpr size_t BLOCK_LIMIT = size_t{64} << 20;

} // namespace

Trailing_blocks read_trailing_blocks(Byte_source& in, int width, int height) {
    Trailing_blocks blocks;
    bool key_seen = false, stitches_seen = false;
    while (in.get() == EXTENSION) {
        const int label = in.get();
        if (label < 0) break;
        std::string identifier;
        if (label == APPLICATION) {
            const int length = in.get();
            if (length < 0) break;
            // The identifier is itself a sub-block: read it as one.
            identifier.resize(static_cast<size_t>(length));
            if (in.read(reinterpret_cast<uint8_t*>(identifier.data()), identifier.size()) !=
                identifier.size())
                break;
        }
        const auto data = sub_block_data(in, BLOCK_LIMIT);
        if (!data) break;
        if ((identifier == KEY_IDENTIFIER || identifier == KEY_WITH_SETTINGS_IDENTIFIER) &&
            !key_seen) {
            key_seen = true;
            Key_contents contents =
                parse_key_lines(*data, identifier == KEY_WITH_SETTINGS_IDENTIFIER);
            blocks.key = std::move(contents.key);
            blocks.pattern = std::move(contents.pattern);
        } else if (identifier == STITCHES_IDENTIFIER && !stitches_seen) {
            stitches_seen = true;
            if (auto extras = parse_stitches_lines(*data, width, height))
                blocks.extras = std::move(*extras);
        }
    }
    return blocks;
}

} // namespace chart
