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

} // namespace chart
