#include "print/pdfprint.h"

#include <filesystem>
#include <variant>

#include "fileio/safe_write.h"
#include "files/chart_adapter.h"
#include "menus/help.h"
#include "pattern/pattern.h"
#include "platform/graphics.h"
#include "shell/flags.h"

namespace {

constexpr int CANNOT_WRITE = 24;
constexpr int PATTERN_WRITTEN = 55;

void show_working() {
    clearviewport();
    setcolor(15);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    outtextxy(0, 0, "WORKING");
}

} // namespace

std::string pattern_file_name(const char* chart_file_name) {
    const std::string stem = std::filesystem::path(chart_file_name).stem().string();
    return (stem.empty() ? std::string("UNTITLED") : stem) + ".PDF";
}

void Print_pdf_pattern() {
    const std::string name = pattern_file_name(file_name);
    show_working();
    const chart::Chart chart = Take_chart_snapshot().chart;
    pattern::Options options;
    static_cast<chart::Pattern_settings&>(options) = chart.pattern;
    if (options.title.empty()) options.title = name.substr(0, name.size() - 4);
    // A dot for every page drawn, spread over the width of the screen.
    int dots = 0;
    const auto progress = [&dots](int done, int total) {
        for (const int upto = done * 600 / total; dots < upto; dots += 4)
            outtextxy(dots, 10, ".");
    };
    const auto made = pattern::make_pattern(chart, options, progress);
    REDRAW = 1;
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&made);
    if (bytes == nullptr || fileio::write_file_safely(name, *bytes)) {
        Error_message(CANNOT_WRITE, 0);
        return;
    }
    Error_message_naming(PATTERN_WRITTEN, name.c_str());
}
