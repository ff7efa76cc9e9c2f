// The characters the program shows for each symbol index, as Unicode, so that the screen,
// the key files and the printed pattern agree.
#pragma once

#include <cstdint>
#include <string>

namespace chart {

// The character code (in the screen font's code page) that symbol index k (1..253) shows:
// 0x21..0xFE for 1..222, then 0x01..0x1F for 223..253.
uint8_t symbol_code(int k);
// The Unicode code point of the screen font's glyph for that character code.
char32_t code_page_to_unicode(uint8_t code);
// Symbol index k's character as Unicode, and as UTF-8.
char32_t symbol_unicode(int k);
std::string symbol_utf8(int k);

// Symbols a stitcher takes for one another however they are drawn ("O", "○", "0"; "/" and
// "\" in a small cell; "l", "1", "|"; "x", "X"; "·", "."; a letter and its capital of the
// same shape): the group symbol k belongs to (1..CONFUSABLE_GROUPS), 0 for none. A chart
// should not hold two of one group.
int confusable_group(int k);
constexpr int CONFUSABLE_GROUPS = 24;

} // namespace chart
