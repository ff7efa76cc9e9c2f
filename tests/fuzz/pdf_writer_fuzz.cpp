// Feeds the PDF pattern writer random charts with random thread keys and pattern settings:
// the chart's size, stitches and gauge, keys with texts of any length and any bytes (long,
// broken UTF-8), and every option, in or out of range. The writer either makes a PDF or
// says why not; it never crashes, and a long text costs it no more than its length.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "chart/chart.h"
#include "pattern/pattern.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The input read as a stream of small decisions; past its end every decision is 0.
class Bytes {
  public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    unsigned byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned below(unsigned n) { return n == 0 ? 0 : (byte() | byte() << 8) % n; }
    bool flag() { return byte() & 1; }
    double between(double low, double high) { return low + (high - low) * byte() / 255.0; }
    std::string text(size_t longest) {
        std::string s(below(static_cast<unsigned>(longest) + 1), ' ');
        for (char& c : s)
            c = static_cast<char>(byte());
        return s;
    }

  private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in(data, size);
    const int width = 1 + static_cast<int>(in.below(48));
    const int height = 1 + static_cast<int>(in.below(48));
    chart::Chart c = chart::blank_chart(width, height);
    const unsigned symbols = 1 + in.below(chart::SYMBOLS);
    for (uint8_t& s : c.stitches)
        s = static_cast<uint8_t>(in.below(symbols + 1));
    c.gauge = {static_cast<float>(in.between(0, 40)), static_cast<float>(in.between(0, 40))};
    for (unsigned n = in.below(12); n > 0; --n) {
        const int k = 1 + static_cast<int>(in.below(chart::SYMBOLS));
        c.key[k] = chart::Thread{in.text(in.flag() ? 20000 : 12),
                                 in.text(8),
                                 in.text(in.flag() ? 20000 : 40),
                                 {static_cast<uint8_t>(in.byte()), static_cast<uint8_t>(in.byte()),
                                  static_cast<uint8_t>(in.byte())}};
    }
    pattern::Options o;
    o.title = in.text(in.flag() ? 20000 : 60);
    o.paper = in.flag() ? chart::Paper::letter : chart::Paper::a4;
    o.cell_mm = in.between(1, 22);
    o.style = static_cast<chart::Pattern_style>(in.below(3));
    o.knitting = static_cast<chart::Knitting>(in.below(3));
    if (in.flag()) o.fabric_count = in.between(0, 110);
    o.strands = static_cast<int>(in.below(8));
    if (in.flag()) o.yarn_per_stitch_cm = in.between(-1, 110);
    o.key_order = static_cast<pattern::Key_order>(in.below(3));

    const auto made = pattern::make_pattern(c, o);
    if (const auto* pdf = std::get_if<std::vector<uint8_t>>(&made)) {
        check(pdf->size() > 5 && std::string(pdf->begin(), pdf->begin() + 5) == "%PDF-");
        check(!pattern::check_options(o).has_value());
    }
    return 0;
}
