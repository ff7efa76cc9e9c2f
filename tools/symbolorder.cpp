// Prints the plain symbols in order of how well each stands apart from those before it at
// the printed size (pattern/distinct.h), with each one's distance to its nearest earlier
// symbol: the list import/symbol_choice.cpp keeps, and the figures that show it.
#include <cstdio>
#include <limits>

#include "chart/symbols.h"
#include "import/symbol_choice.h"
#include "pattern/distinct.h"

int main() {
    pattern::Error error{};
    const std::vector<pattern::Symbol_image> images = pattern::symbol_images(&error);
    if (images.empty()) {
        std::fprintf(stderr, "symbolorder: the pattern's fonts cannot be loaded\n");
        return 1;
    }
    const std::vector<int>& plain = import::plain_symbols();
    const std::vector<int> order = pattern::distinct_order(plain, images);
    std::printf("position  code  symbol  nearest earlier  distance\n");
    for (size_t i = 0; i < order.size(); ++i) {
        double nearest = std::numeric_limits<double>::infinity();
        int near_k = 0;
        for (size_t j = 0; j < i; ++j) {
            const double d = pattern::symbol_distance(images[static_cast<size_t>(order[i])],
                                                      images[static_cast<size_t>(order[j])]);
            if (d < nearest) nearest = d, near_k = order[j];
        }
        std::printf("%8zu  0x%02X  %-6s  %-15s  %.3f\n", i + 1, chart::symbol_code(order[i]),
                    chart::symbol_utf8(order[i]).c_str(),
                    near_k ? chart::symbol_utf8(near_k).c_str() : "-", i ? nearest : 1.0);
    }
    std::printf("codes:");
    for (int k : order)
        std::printf(" 0x%02X,", chart::symbol_code(k));
    std::printf("\n");
    return 0;
}
