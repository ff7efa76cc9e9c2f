// The LZW encoder's direct table of children (code sizes up to 4) gives exactly the bytes
// of its hash table, on pictures of every kind that code size can carry: noise, which
// fills the table again and again and meets the hash's quirk with the string "0 0",
// pictures mostly of 0, flat areas, and pixel values beyond the code size.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

#include "chart/bytes.h"
#include "chart/encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

enum class Kind { noise, mostly_zero, stripes, beyond_code_size };

struct Case {
    const char* name;
    int code_size;
    int values; // pixel values used
    Kind kind;
    size_t pixels;
    unsigned seed;
};

Bytes picture(const Case& c) {
    std::mt19937 rng(c.seed);
    Bytes px(c.pixels);
    for (size_t i = 0; i < px.size(); ++i) {
        switch (c.kind) {
        case Kind::noise:
            px[i] = static_cast<uint8_t>(rng() % c.values);
            break;
        case Kind::mostly_zero:
            px[i] = rng() % 4 == 0 ? static_cast<uint8_t>(rng() % c.values) : 0;
            break;
        case Kind::stripes:
            px[i] = static_cast<uint8_t>(((i / 7) ^ (i / 113)) % c.values);
            break;
        case Kind::beyond_code_size:
            px[i] = rng() % 64 == 0 ? static_cast<uint8_t>(16 + rng() % 240)
                                    : static_cast<uint8_t>(rng() % c.values);
            break;
        }
    }
    return px;
}

Bytes encoded(const Bytes& px, int code_size, chart::String_lookup lookup) {
    Bytes out;
    chart::Byte_sink sink(out);
    size_t at = 0;
    chart::encode_image(
        sink, code_size,
        [&]() -> std::span<const uint8_t> {
            if (at >= px.size()) return {};
            const size_t n = std::min<size_t>(640, px.size() - at);
            std::span<const uint8_t> run(px.data() + at, n);
            at += n;
            return run;
        },
        lookup);
    sink.flush();
    return out;
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class DirectTable : public ::testing::TestWithParam<Case> {};

TEST_P(DirectTable, GivesTheHashTablesBytes) {
    const Case& c = GetParam();
    // Many pictures of the kind, each filling the table many times over.
    for (unsigned k = 0; k < 40; ++k) {
        Case one = c;
        one.seed = c.seed + k;
        const Bytes px = picture(one);
        ASSERT_EQ(encoded(px, c.code_size, chart::String_lookup::fastest),
                  encoded(px, c.code_size, chart::String_lookup::hash_only))
            << "seed " << one.seed;
    }
}

const Case cases[] = {
    {"noise16", 4, 16, Kind::noise, 150000, 1},
    {"noise9", 4, 9, Kind::noise, 150000, 100},
    {"noise4", 2, 4, Kind::noise, 150000, 200},
    {"noise2", 1, 2, Kind::noise, 150000, 300},
    {"mostly_zero", 4, 16, Kind::mostly_zero, 150000, 400},
    {"stripes", 4, 16, Kind::stripes, 150000, 500},
    {"beyond_code_size", 4, 16, Kind::beyond_code_size, 150000, 600},
    {"one_pixel", 4, 16, Kind::noise, 1, 700},
};

INSTANTIATE_TEST_SUITE_P(Pictures, DirectTable, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
