#include "pattern/text_fit.h"

#include <cstddef>
#include <vector>

namespace pattern {

namespace {

bool continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The lengths of the shortened forms of s, longest first, ending with 0. Each step drops
// the last character, then every byte back to and including the first byte of the one
// before it.
std::vector<std::size_t> shortened_lengths(const std::string& s) {
    std::vector<std::size_t> lengths;
    std::size_t n = s.size();
    while (n > 0) {
        do
            --n;
        while (n > 0 && continuation(s[n - 1]));
        if (n > 0) --n;
        lengths.push_back(n);
    }
    return lengths;
}

} // namespace

std::string fit_text(const std::string& s, double width, const Measure& measure) {
    if (measure(s) <= width) return s;
    const std::vector<std::size_t> lengths = shortened_lengths(s);
    const auto fits = [&](std::size_t k) {
        return measure(s.substr(0, lengths[k]) + "…") <= width;
    };
    // A shorter text is never wider: the first form that fits is found by halving.
    std::size_t low = 0, high = lengths.size(); // forms before low do not fit
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    if (low == lengths.size()) return {};
    return s.substr(0, lengths[low]) + "…";
}

} // namespace pattern
