// Which symbol each colour of a chart gets: the most used colours the plainest characters,
// and the first few dozen characters all easy to tell apart at 8 x 8 dots.
#pragma once

#include <vector>

namespace import {

// All 253 symbol indices, the best first: a list of plain, distinct characters (picked so
// that any two of its first forty differ in at least ten of their 64 dots), then the rest
// in index order.
const std::vector<int>& symbol_order();

} // namespace import
