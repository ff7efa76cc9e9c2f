// The thread key block of a chart file and the other application blocks that may follow
// its image data (their byte format is described in chart/codec.h), and the checked text
// that each of them carries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/bytes.h"
#include "chart/chart.h"

namespace chart {

constexpr int IDENTIFIER_LENGTH = 11; // 8 bytes of name, 3 of version
constexpr std::string_view KEY_IDENTIFIER = "GIFCHTKY1.0";
// The key block that also holds the pattern settings.
constexpr std::string_view KEY_WITH_SETTINGS_IDENTIFIER = "GIFCHTKY1.1";
constexpr std::string_view STITCHES_IDENTIFIER = "GIFCHTST1.0";

// An application extension with that identifier whose data sub-blocks hold the lines
// followed by the line "crc32 xxxxxxxx\n" (zlib's CRC-32 of the lines before it).
std::vector<uint8_t> checked_text_block(std::string_view identifier, std::string lines);
// The lines of a block's joined sub-blocks without the CRC line; none when they do not
// check.
std::optional<std::string_view> checked_body(std::span<const uint8_t> lines);

// The pattern settings as the key block's lines "name\tvalue" give them, and back: for
// other files that keep them as text (an OXS file of ours). Lines not understood, and
// values out of range, leave a setting at its default.
std::string pattern_settings_text(const Pattern_settings& settings);
Pattern_settings parse_pattern_settings_text(std::string_view text);

// The key that the data lines of a key block give (the lines and the crc32 line, as the
// block's sub-blocks hold them joined); an empty key when they do not check.
Thread_key parse_key_lines(const std::vector<uint8_t>& lines);
// Reads what follows a chart file's image data: the key block when one stands there,
// sound and of a version this reader knows; otherwise an empty key. The source may be
// left anywhere after the image data.
Thread_key read_key_block(Byte_source& in);

// Everything a key block holds.
struct Key_contents {
    Thread_key key{};
    Pattern_settings pattern;
};
// The same with the setting lines a block of version 1.1 may hold beside the thread lines.
Key_contents parse_key_lines(const std::vector<uint8_t>& lines, bool with_settings);
// The key and the pattern settings (the defaults where the block has none).
Key_contents read_key_contents(Byte_source& in);

// Everything the blocks after a chart file's image data give.
struct Trailing_blocks {
    Thread_key key{};
    Pattern_settings pattern;
    Stitch_extras extras;
};
// Reads the extension blocks after the image data up to the trailer, the end of the data
// or anything that is not an extension: the key block and the stitches block where they
// stand and check (a block that does not check is passed over whole, as is any block of
// another kind). Stitches that do not fit a chart of width x height make their block
// pass over.
Trailing_blocks read_trailing_blocks(Byte_source& in, int width, int height);

} // namespace chart
