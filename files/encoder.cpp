// The file writer of the program's save commands: the chart library writes the file, of
// the chart's snapshot for a picture or chart file, of the print image's pixels
// (PrtEntry) as they are made for a print image. A save goes through the careful writer
// (fileio/safe_write.h): the old file stays whole
// until the new one is complete, and keeps its links, mode and owner.
#include "files/encoder.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "chart/codec.h"
#include "edit/undo.h"
#include "fileio/safe_write.h"
#include "files/chart_adapter.h"
#include "files/filetype.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/graphics.h"
#include "print/printent.h"
#include "shell/flags.h"
#include "shell/gauge.h"

// ---- the blocks of the file ----

namespace {

chart::File_kind kind_of(int TYPE) {
    if (TYPE == CHART_FILE) return chart::File_kind::chart;
    if (TYPE == PRINT_IMAGE) return chart::File_kind::print_image;
    return chart::File_kind::picture;
}

// The print image's pixels (PrtEntry, a poll before each), gathered into runs.
class Print_image_pixels {
  public:
    std::span<const uint8_t> operator()() {
        int n = 0;
        if (!done_ && first_) {
            first_ = false;
            const int p = PrtEntry(1);
            if (p < 0)
                done_ = true;
            else
                run_[n++] = static_cast<uint8_t>(p);
        }
        if (!done_) n += PrtEntry_run(run_.data() + n, RUN - n, &done_);
        return {run_.data(), static_cast<size_t>(n)};
    }

  private:
    static constexpr int RUN = 4096;
    bool first_ = true;
    bool done_ = false;
    std::vector<uint8_t> run_ = std::vector<uint8_t>(RUN);
};

// The chart as the chart library writes it, with the program's title and a progress dot
// for each grid row written.
int write_chart_file(chart::Byte_sink* sink, int TYPE) {
    const Chart_snapshot snapshot = Take_chart_snapshot();
    setcolor(15);
    clearviewport();
    outtextxy(0, 0, "SAVING FILE");
    const std::vector<uint8_t> bytes = chart::write_chart(
        snapshot.chart, kind_of(TYPE), {},
        [first_j = Snapshot_extent().first_j](int row) { outtextxy(first_j + row, 10, "."); });
    sink->write(bytes.data(), bytes.size());
    return 0;
}

} // namespace

int write_chart_image(chart::Byte_sink* sink, int TYPE) {
    int result = 0;
    if (TYPE == PRINT_IMAGE) {
        const int width = print_image_width(), height = print_image_height();
        const long pixels = chart::write_picture(
            *sink, chart::File_kind::print_image, width, height,
            Take_chart_snapshot(With_stitches::no).chart.palette, Print_image_pixels());
        result = pixels < static_cast<long>(width) * height ? -1 : 0;
    } else {
        result = write_chart_file(sink, TYPE);
    }
    sink->flush();
    return result;
}

int save_chart_file(const char* name, int TYPE) {
    auto opened = fileio::Safe_file::open(name);
    if (std::holds_alternative<fileio::Save_error>(opened)) return 24;
    fileio::Safe_file& file = std::get<fileio::Safe_file>(opened);
    int result = 0;
    bool written = false;
    {
        chart::Byte_sink sink(file.file());
        result = write_chart_image(&sink, TYPE);
        written = sink.flush();
    }
    // An image not written whole (the user stopped it) is dropped with the temporary file.
    if (result != 0) return result;
    if (!written || file.commit()) return 24;
    return 0;
}

void Tell_of_kept_copies(const char* name) {
    for (const std::string& kept : fileio::kept_copies(name))
        Error_message_naming(OLD_CONTENT_KEPT, kept.c_str());
}

int Save_now(int TYPE) {
    char name[FILE_NAME_SIZE] = {};
    int chosen = Show_file_name(TYPE, 1, name, sizeof name);
    if (chosen != 0) return chosen;
    Tell_of_kept_copies(name);
    const std::vector<std::string> kept_before = fileio::kept_copies(name);
    int result = save_chart_file(name, TYPE);
    REDRAW = 1;
    DOSYMBOLS = 1;
    if (result == 24) {
        Error_message(24, 0);
        // A save that could not put the old content back names the copy it kept.
        for (const std::string& kept : fileio::kept_copies(name))
            if (std::find(kept_before.begin(), kept_before.end(), kept) == kept_before.end())
                Error_message_naming(OLD_CONTENT_KEPT, kept.c_str());
    }
    if (result == 0 && TYPE != PRINT_IMAGE) Note_chart_saved();
    return result;
}
