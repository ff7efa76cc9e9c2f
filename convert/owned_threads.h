// The threads a stitcher owns, for --only: a list of thread numbers (one a line, blank lines
// and # comments allowed) or the .csv key of an earlier chart, each found in the range.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "import/threads.h"

namespace convert {

// The indices in range.threads of the threads the text names, in the order first named;
// or what is wrong, as "line 3: 3999 is not in the DMC range".
std::variant<std::vector<int>, std::string> owned_threads(const import::Thread_range& range,
                                                          std::string_view text);

} // namespace convert
