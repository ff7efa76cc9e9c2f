// Feeds any bytes to the OXS reader (libxml2's reader beneath it, no entities, no network).
// A chart that is read must be in range with every stitch on it, must come back the same
// through an OXS file of ours, and its stitches beyond the full crosses through the chart
// file's stitches block.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "chart/codec.h"
#include "convert/oxs.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Rules without thread ranges: no brand is found, symbols in index order, the start-up
// palette with every thread on entry 1.
const convert::Oxs_rules& plain_rules() {
    static const convert::Oxs_rules rules{
        [](const std::string&, chart::Rgb) { return std::optional<std::string>(); },
        [](const std::string& brand) { return brand; },
        [] {
            std::vector<int> order;
            for (int k = 1; k <= chart::SYMBOLS; ++k)
                order.push_back(k);
            return order;
        },
        [](const std::vector<chart::Rgb>& shown, std::array<uint8_t, chart::PALETTE_SIZE>&) {
            return std::vector<uint8_t>(shown.size(), 1);
        }};
    return rules;
}

void check_on_chart(const chart::Chart& c) {
    check(c.width >= 1 && c.width <= chart::MAX_WIDTH);
    check(c.height >= 1 && c.height <= chart::MAX_HEIGHT);
    check(c.stitches.size() == static_cast<size_t>(c.width) * c.height);
    for (const chart::Part_stitch& p : c.extras.parts)
        check(p.x >= 0 && p.x < c.width && p.y >= 0 && p.y < c.height && p.symbol >= 1);
    for (const chart::Backstitch& l : c.extras.lines)
        check(l.x1 >= 0 && l.x1 <= 2 * c.width && l.x2 >= 0 && l.x2 <= 2 * c.width && l.y1 >= 0 &&
              l.y1 <= 2 * c.height && l.y2 >= 0 && l.y2 <= 2 * c.height &&
              (l.x1 != l.x2 || l.y1 != l.y2));
    for (const chart::Knot& k : c.extras.knots)
        check(k.x >= 0 && k.x <= 2 * c.width && k.y >= 0 && k.y <= 2 * c.height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto read = convert::read_oxs(std::span<const uint8_t>(data, size), plain_rules());
    const auto* r = std::get_if<convert::Oxs_read>(&read);
    if (r == nullptr) {
        check(!std::get<std::string>(read).empty());
        return 0;
    }
    const chart::Chart& c = r->chart;
    check_on_chart(c);

    const std::string ours = convert::write_oxs(c);
    const auto again = convert::read_oxs(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(ours.data()), ours.size()),
        plain_rules());
    const auto* a = std::get_if<convert::Oxs_read>(&again);
    check(a != nullptr);
    check(a->chart.stitches == c.stitches && a->chart.key == c.key && a->chart.extras == c.extras &&
          a->chart.pattern.title == c.pattern.title);

    const auto file = chart::read_chart(chart::write_chart(c, chart::File_kind::chart));
    const auto* f = std::get_if<chart::Chart>(&file);
    check(f != nullptr && f->extras == c.extras && f->stitches == c.stitches);
    return 0;
}
