// Whole files to and from a Chart, on the streaming layer: the header, the settings
// block, the image data and the thread key block.
#include "chart/codec.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "chart/bytes.h"
#include "chart/decoder.h"
#include "chart/encoder.h"
#include "chart/ega.h"
#include "chart/header.h"
#include "chart/key.h"
#include "chart/stitches_block.h"
#include "chart/writer.h"

namespace chart {

namespace {

// The path stays empty here because the source may be bytes in memory; read_chart_file fills it in
// afterwards.
Error error(Error_code code, int found = 0, int limit = 0) {
    return Error{code, {}, 0, found, limit};
}

// Reads strictly in file order, since the source only moves forward: header, settings block, image
// data, trailing blocks. Each failure returns at once, so a hook may already have run for a chart
// that is then refused.
Result<Chart> read_from(Byte_source& in, const Read_options& options) {
    const Header h = read_header(in);
    const bool as_chart =
        options.as == Read_as::signature ? h.is_chart : options.as == Read_as::chart;
    Chart c;
    if (options.start != nullptr) {
        c.palette = options.start->palette;
        c.symbol_colors = options.start->symbol_colors;
        c.gauge = options.start->gauge;
        c.lines = options.start->lines;
    } else {
        // Taken only for its default palette, symbol colours, gauge and lines; its single stitch
        // is dropped so that a read without keep_stitches ends with none.
        c = blank_chart(1, 1);
        c.stitches.clear();
    }
    c.width = h.image.width;
    c.height = h.image.height;
    apply_color_table(c.palette, h.global_table);
    // Applied after the global table, so the local one has the last word on an entry both set.
    apply_color_table(c.palette, h.local_table);
    // Runs before the checks below, so the hook can see a size that is zero or beyond the limits.
    if (options.on_header) options.on_header(h, c);
    if (!h.accepted) return error(Error_code::not_a_picture);
    if (h.image.height > MAX_HEIGHT) return error(Error_code::too_high, h.image.height, MAX_HEIGHT);
    if (h.image.width > MAX_WIDTH) return error(Error_code::too_wide, h.image.width, MAX_WIDTH);
    if (h.image.width == 0 || h.image.height == 0) return error(Error_code::no_pixels);

    if (as_chart) {
        // The settings block lies between the image descriptor and the image data, so it must be
        // consumed before decoding starts.
        const Settings_block s = read_settings_block(in, h.version);
        // Symbols past colors_read keep the colour they started with.
        for (int k = 1; k <= s.colors_read; ++k)
            c.symbol_colors[k] = s.symbol_colors[k];
        c.gauge = gauge_after(s, c.gauge);
        if (s.has_gauge) c.lines = {s.across, s.up_down};
    }
    if (options.on_settings) options.on_settings(c);

    // Filling with 0 leaves every stitch the data does not reach empty. The size checks above
    // bound this to 640 x 480.
    if (options.keep_stitches) c.stitches.assign(static_cast<size_t>(c.width) * c.height, 0);
    int rows = 0;
    bool short_row = false; // the last row given stopped before the chart's width
    const bool interlaced = h.image.interlaced;
    auto place_row = [&](std::span<const uint8_t> row, bool) {
        // rows counts rows in the order they arrive; for an interlaced image that is not their
        // place in the picture, so y is worked out from it.
        const int y = interlaced ? interlaced_row(rows, c.height) : rows;
        ++rows;
        short_row = row.size() < static_cast<size_t>(c.width);
        // Rows beyond the height are still counted but neither reported nor stored.
        if (y < c.height) {
            if (options.on_row) options.on_row(y, row);
            if (options.keep_stitches) {
                const size_t n = std::min(row.size(), static_cast<size_t>(c.width));
                std::copy_n(row.begin(), n, c.stitches.begin() + static_cast<long>(y) * c.width);
            }
        }
        return 0;
    };
    const Decode_result d = decode_image(in, c.width, c.height, place_row, options.memory);
    if (d.end == Decode_end::bad_code_size) return error(Error_code::bad_code_size);
    if (d.end == Decode_end::no_memory) return error(Error_code::no_memory);
    if (d.end != Decode_end::complete) return error(Error_code::no_pixels);
    if (rows == 0) return error(Error_code::no_rows);
    if (options.whole_image && (rows < c.height || short_row)) {
        // The row in which the data ends: the first one it did not fill.
        const int ends_in = short_row ? rows : rows + 1;
        return error(Error_code::cut_short, interlaced ? ends_in : std::min(ends_in, c.height),
                     c.height);
    }
    if (as_chart) {
        Trailing_blocks blocks = read_trailing_blocks(in, c.width, c.height);
        c.key = std::move(blocks.key);
        c.pattern = std::move(blocks.pattern);
        c.extras = std::move(blocks.extras);
    }
    return c;
}

struct File_closer {
    // Lets the unique_ptr close the file on every way out of read_chart_file; it is not called for
    // a null pointer.
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

Result<Chart> read_chart(std::span<const uint8_t> bytes) {
    Byte_source in(bytes);
    return read_from(in, {});
}

Result<Chart> read_chart(Byte_source& in, const Read_options& options) {
    return read_from(in, options);
}

Result<Chart> read_chart_file(const std::string& path) {
    std::unique_ptr<std::FILE, File_closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) return Error{Error_code::cannot_open, path, errno};
    Byte_source in(file.get());
    Result<Chart> read = read_from(in, {});
    if (auto* e = std::get_if<Error>(&read)) e->path = path;
    return read;
}

std::vector<uint8_t> write_chart(const Chart& chart, File_kind kind) {
    return write_chart(chart, kind, Write_options{});
}

std::vector<uint8_t> write_chart(const Chart& chart, File_kind kind, const Write_options& options) {
    // The empty function means no progress reports; it is tested before each call.
    return write_chart(chart, kind, options, {});
}

std::vector<uint8_t> write_chart(const Chart& chart, File_kind kind, const Write_options& options,
                                 const std::function<void(int row)>& on_row) {
    // The large table is ignored for a kind whose code size is not 8, which keeps its 16 entries.
    const bool full = options.full_color_table && code_size_of(kind) == 8;
    std::vector<uint8_t> bytes;
    {
        // The sink holds bytes back in its buffer, so this inner block ends its life, and thereby
        // flushes it, before bytes is returned.
        Byte_sink out(bytes);
        write_signature(out, kind);
        write_screen_descriptor(out, chart.width, chart.height, full ? 256 : PALETTE_SIZE);
        write_color_table(out, chart.palette);
        if (full) write_default_symbol_colors(out, chart.palette);
        write_image_descriptor(out, chart.width, chart.height);
        if (kind == File_kind::chart)
            write_settings_block(out, {chart.symbol_colors, chart.gauge, chart.lines});
        int y = 0;
        encode_image(out, code_size_of(kind), [&]() -> std::span<const uint8_t> {
            // A request for the next row shows that the previous one was taken. For 3 rows, the
            // fourth request reports row 2 and then returns the empty span that ends the image.
            if (y > 0 && on_row) on_row(y - 1);
            if (y >= chart.height) return {};
            return {chart.stitches.data() + static_cast<size_t>(y++) * chart.width,
                    static_cast<size_t>(chart.width)};
        });
        if (kind == File_kind::chart && chart.has_key_block()) {
            const std::vector<uint8_t> key = key_block(chart.key, chart.pattern);
            out.write(key.data(), key.size());
        }
        if (kind == File_kind::chart && !chart.extras.empty()) {
            const std::vector<uint8_t> block = stitches_block(chart.extras);
            out.write(block.data(), block.size());
        }
        write_trailer(out);
    }
    return bytes;
}

// Pixels are passed on without being counted against width x height. The sink may still hold bytes
// on return, so the caller learns of a failed write from its flush.
long write_picture(Byte_sink& out, File_kind kind, int width, int height,
                   const std::array<uint8_t, PALETTE_SIZE>& palette, const Pixel_runs& pixels) {
    write_signature(out, kind);
    write_screen_descriptor(out, width, height);
    write_color_table(out, palette);
    write_image_descriptor(out, width, height);
    const long written = encode_image(out, code_size_of(kind), pixels);
    write_trailer(out);
    return written;
}

} // namespace chart
