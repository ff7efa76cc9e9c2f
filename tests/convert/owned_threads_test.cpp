// The threads a stitcher owns for --only: lists of numbers and earlier keys, each thread
// found in its range, and every fault named with its line.
#include "convert/owned_threads.h"

#include <gtest/gtest.h>

namespace {

// The codes of the threads a text names in a range, or the error text.
std::string owned(const char* range_id, const char* text) {
    const import::Thread_range range = *import::find_thread_range(range_id);
    auto r = convert::owned_threads(range, text);
    if (auto* e = std::get_if<std::string>(&r)) return "error: " + *e;
    std::string codes;
    for (int t : std::get<std::vector<int>>(r))
        codes.append(codes.empty() ? "" : " ").append(range.threads[t].code);
    return codes;
}

TEST(OwnedThreads, ListsAndKeys) {
    struct Case {
        const char* range;
        const char* text;
        const char* want;
    };
    const Case cases[] = {
        {"dmc", "310\n321\n", "310 321"},
        {"dmc", "# my box\n310 # black\n\n  666  \r\nblanc\necru\nb5200\n",
         "310 666 Blanc Ecru B5200"},
        {"dmc", "0310\n310\n", "310"}, // numbers as numbers, each once
        {"dmc", "310", "310"},         // no newline at the end
        {"dmc", "310\n9999\n", "error: line 2: 9999 is not in the DMC range"},
        {"dmc", "310 321\n", "error: line 1: one thread number a line, not \"310 321\""},
        {"dmc", "# nothing\n\n", "error: names no thread"},
        {"dmc", "", "error: names no thread"},
        {"anchor", "403\n1\n", "403 1"},
        // An earlier chart's key: the code column, whatever else is on the line.
        {"dmc",
         "symbol,index,brand,code,name,rgb,stitches\n"
         "X,56,DMC,310,Black,#000000,900\n"
         "+,11,DMC,3865,\"Winter White, soft\",#f9f7f1,12\n",
         "310 3865"},
        {"dmc",
         "symbol,index,brand,code,name,rgb,stitches,strands,skeins\n"
         "X,56,DMC,310,Black,#000000,900,2,1\n",
         "310"},
        {"anchor", "symbol,index,brand,code,name,rgb,stitches\nX,56,DMC,310,Black,#000000,900\n",
         "error: line 2: DMC 310 is not in the Anchor range (--threads chooses the range)"},
        {"dmc", "symbol,index,brand,code,name,rgb,stitches\nX,1,,,,#102030,5\n",
         "error: line 2: a free colour, not a thread"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(owned(c.range, c.text), c.want) << c.text;
}

} // namespace
