// The converter's rules for a pattern read from OXS: its thread ranges to find a brand,
// its symbol order, and its choice of the 16 screen colours.
#include "convert/oxs.h"
#include "import/colour.h"
#include "import/screen_colours.h"
#include "import/symbol_choice.h"
#include "import/threads.h"

namespace convert {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string known_brand(const std::string& brand) {
    for (const import::Thread_range& r : import::thread_ranges())
        if (lower(r.brand) == lower(brand)) return std::string(r.brand);
    return brand;
}

// The range that has a thread of that number close in colour to rgb (CIEDE2000 under 25:
// programs show the same thread in rather different colours), the closest if several do.
std::optional<std::string> range_of(const std::string& code, chart::Rgb rgb) {
    const import::Lab want = import::lab_from_srgb(std::vector<chart::Rgb>{rgb})[0];
    std::optional<std::string> best;
    double best_delta = 25;
    for (const import::Thread_range& r : import::thread_ranges())
        for (const import::Thread_colour& t : r.threads) {
            if (lower(t.code) != lower(code)) continue;
            const import::Lab lab =
                import::lab_from_srgb(std::vector<chart::Rgb>{{t.r, t.g, t.b}})[0];
            const double d = import::delta_e_2000(lab, want);
            if (d < best_delta) {
                best_delta = d;
                best = std::string(r.brand);
            }
        }
    return best;
}

std::vector<uint8_t> screen_colours(const std::vector<chart::Rgb>& shown,
                                    std::array<uint8_t, chart::PALETTE_SIZE>& palette) {
    const import::Screen_colours screen =
        import::choose_screen_colours(import::lab_from_srgb(shown));
    palette = screen.palette;
    return screen.entry_of;
}

} // namespace

const Oxs_rules& converter_rules() {
    static const Oxs_rules rules{range_of, known_brand, [] { return import::symbol_order(); },
                                 screen_colours};
    return rules;
}

} // namespace convert
