// Which symbol each colour of a chart gets: the most used colours the characters that stand
// apart best on the printed page.
#pragma once

#include <vector>

namespace import {

// All 253 symbol indices, the best first: the plain characters in order of distinctness at
// the printed size, then the rest in index order, and last every symbol a stitcher would
// confuse with one before it (chart::confusable_group), so that no chart of fewer colours
// than the symbols before them holds two of a group.
const std::vector<int>& symbol_order();
// The plain, distinct characters that symbol_order begins with, in its order.
const std::vector<int>& plain_symbols();

} // namespace import
