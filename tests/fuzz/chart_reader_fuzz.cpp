// Feeds any bytes to the chart library's readers: the whole-file reader (header, settings
// block, LZW decoder, thread key block) and the streaming layer the program uses (the
// header reader and the decoder with a row consumer, at the size the header states, as
// the glyph file is read). A chart that is read must be whole and in range, and must
// read back the same once written.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "chart/bytes.h"
#include "chart/codec.h"
#include "chart/decoder.h"
#include "chart/header.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

void read_whole(std::span<const uint8_t> bytes) {
    const chart::Result<chart::Chart> r = chart::read_chart(bytes);
    const chart::Chart* c = std::get_if<chart::Chart>(&r);
    if (c == nullptr) {
        // Bytes in memory: no file to name, no system error; a size found beyond its limit.
        const chart::Error& e = std::get<chart::Error>(r);
        check(e.path.empty() && e.system_error == 0 && e.code != chart::Error_code::cannot_open);
        if (e.code == chart::Error_code::too_high || e.code == chart::Error_code::too_wide)
            check(e.found > e.limit && e.limit > 0);
        return;
    }
    check(c->width >= 1 && c->width <= chart::MAX_WIDTH);
    check(c->height >= 1 && c->height <= chart::MAX_HEIGHT);
    check(c->stitches.size() == static_cast<size_t>(c->width) * c->height);
    for (uint8_t v : c->palette)
        check(v < 64);
    check(c->gauge.stitches_per_inch > 0.0f && c->gauge.rows_per_inch > 0.0f);

    // Written again as a chart file, it reads back with the same stitches, palette,
    // symbol colours, grid lines and key.
    const auto again = chart::read_chart(chart::write_chart(*c, chart::File_kind::chart));
    const chart::Chart* d = std::get_if<chart::Chart>(&again);
    check(d != nullptr);
    check(d->width == c->width && d->height == c->height && d->stitches == c->stitches);
    check(d->palette == c->palette && d->symbol_colors == c->symbol_colors);
    check(d->lines.across == (c->lines.across & 0xFF) &&
          d->lines.up_down == (c->lines.up_down & 0xFF));
    check(d->key == c->key);
}

// The header, then the image data at the size it states (as large as a chart can be:
// larger images cost in proportion to their size), rows checked against that size.
void read_streaming(std::span<const uint8_t> bytes) {
    chart::Byte_source in(bytes);
    const chart::Header h = chart::read_header(in);
    if (!h.accepted || h.image.width > chart::MAX_WIDTH || h.image.height > chart::MAX_HEIGHT)
        return;
    const int width = h.image.width, height = h.image.height;
    long rows = 0;
    const chart::Decode_result r =
        chart::decode_image(in, width, height, [&](std::span<const uint8_t> row, bool first) {
            check(first == (rows == 0));
            check(row.size() >= 1 && row.size() <= static_cast<size_t>(width));
            volatile unsigned sum = 0;
            for (uint8_t v : row)
                sum = sum + v;
            ++rows;
            return 0;
        });
    check(rows <= height);
    check(r.end != chart::Decode_end::stopped);
    check(in.offset() <= bytes.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    read_whole(bytes);
    read_streaming(bytes);
    return 0;
}
