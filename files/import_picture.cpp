// The import command and opening a file named on the command line.
#include "files/import_picture.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <variant>
#include <vector>

#include "chart/bytes.h"
#include "chart/codec.h"
#include "edit/undo.h"
#include "files/filetype.h"
#include "files/loadsymb.h"
#include "grid/setuppag.h"
#include "import/make_chart.h"
#include "import/picture.h"
#include "import/threads.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "platform/graphics.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/view_cursor.h"

namespace {

// ---- numbers of the prompts, the menu and the messages ----
constexpr int STITCHES_PROMPT = 26;
constexpr int COLOURS_PROMPT = 27;
constexpr int THREADS_MENU = 20;
constexpr int CANNOT_OPEN = 24;
constexpr int NOT_A_PICTURE = 56;
constexpr int DAMAGED = 57;
constexpr int TOO_LARGE = 58;
constexpr int SIZE_OUT_OF_RANGE = 59;
constexpr int COLOURS_OUT_OF_RANGE = 60;

// The message that says why a picture could not be read.
int message_for(const import::Error& e) {
    using Code = import::Error_code;
    switch (e.code) {
    case Code::cannot_open:
    case Code::is_directory:
        return CANNOT_OPEN;
    case Code::empty:
    case Code::unknown_format:
        return NOT_A_PICTURE;
    case Code::too_large:
    case Code::refused_by_libvips:
    case Code::gif_no_memory:
    case Code::gif_screen_too_large:
        return TOO_LARGE;
    case Code::size_out_of_range:
        return SIZE_OUT_OF_RANGE;
    default:
        return DAMAGED;
    }
}

int refuse(int message) {
    Error_message(message, 0);
    return message;
}

chart::Gauge current_gauge() {
    return {Stitchs_per_inch, Rows_per_inch};
}

// The picture's size in pixels, or the message that tells why it cannot be read.
std::variant<std::pair<int, int>, int> picture_size_of(const std::string& path) {
    import::start_vips("gifcht");
    auto size = import::picture_size(path);
    if (auto* e = std::get_if<import::Error>(&size)) return message_for(*e);
    return std::get<std::pair<int, int>>(size);
}

// The chart's size for the answer: the default size for 0, else the rows that go with
// that many stitches at the gauge, as the converter's --stitches gives them.
std::optional<std::pair<int, int>> chart_size_for(std::pair<int, int> picture, int stitches) {
    const auto [w, h] = picture;
    if (stitches == 0) return import::default_chart_size(w, h, current_gauge());
    if (stitches < 1) return std::nullopt;
    import::Size_request request;
    request.stitches = stitches;
    request.gauge = current_gauge();
    auto size = import::chart_size(w, h, request);
    if (std::holds_alternative<import::Error>(size)) return std::nullopt;
    return std::get<std::pair<int, int>>(size);
}

// The grid area cleared with the title of a long operation, and a dot per step.
class Working {
  public:
    Working() {
        clearviewport();
        setcolor(15);
        settextstyle(SMALL_FONT, HORIZ_DIR, 0);
        outtextxy(0, 0, "WORKING");
    }
    void step() {
        outtextxy(x_, 10, ".");
        x_ += 4;
    }

  private:
    int x_ = 0;
};

// The chart made by the import in place of the current one, as opening it from a chart
// file with F2 would place it.
void put_in_place(const chart::Chart& made, const std::string& name) {
    const std::vector<uint8_t> bytes = chart::write_chart(made, chart::File_kind::chart);
    chart::Byte_source src(bytes);
    center_x = center_y = cursor_x = cursor_y = 0.0f;
    mx = my = 0.0f;
    load_chart_source(src, CHART_FILE);
    std::snprintf(file_name, sizeof file_name, "%s", name.c_str());
    Set_up_pages(1);
    DOSYMBOLS = 1;
    REDRAW = 1;
}

// The chart file's name for a picture: the picture's with ".cht".
std::string chart_name_for(const std::string& path) {
    return std::filesystem::path(path).replace_extension(".cht").string();
}

// The file's first four bytes, or "" when it cannot be read.
std::string signature_of(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return "";
    char first[4] = {};
    const std::size_t n = std::fread(first, 1, sizeof first, f);
    std::fclose(f);
    return std::string(first, n);
}

} // namespace

int Import_picture_file(const std::string& path, const Import_answers& answers) {
    const auto size = picture_size_of(path);
    if (const int* message = std::get_if<int>(&size)) return refuse(*message);
    const auto stitches_rows =
        chart_size_for(std::get<std::pair<int, int>>(size), answers.stitches);
    if (!stitches_rows) return refuse(SIZE_OUT_OF_RANGE);
    if (answers.colours < 1 || answers.colours > chart::SYMBOLS)
        return refuse(COLOURS_OUT_OF_RANGE);

    import::Reduce_options options;
    options.colours = answers.colours;
    if (!answers.threads.empty()) options.threads = import::find_thread_range(answers.threads);
    options.gauge = current_gauge();
    options.lines = {Dash_line_across, Dash_line_up_down};
    import::Result<chart::Chart> made = [&] { Working working;
    return import::chart_from_picture(path, stitches_rows->first, stitches_rows->second, options,
                                      [&](std::string_view) { working.step(); });
}
();
REDRAW = 1;
if (auto* e = std::get_if<import::Error>(&made)) return refuse(message_for(*e));
Change_scope change;
put_in_place(std::get<chart::Chart>(made), chart_name_for(path));
return 0;
}

int Import_picture() {
    char chosen[FILE_NAME_SIZE] = {};
    if (Show_file_name(ANY_PICTURE, 2, chosen, sizeof chosen) != 0) return -1;
    const auto size = picture_size_of(chosen);
    if (const int* message = std::get_if<int>(&size)) return refuse(*message);
    const std::pair<int, int> picture = std::get<std::pair<int, int>>(size);

    Import_answers answers;
    const int default_stitches =
        import::default_chart_size(picture.first, picture.second, current_gauge()).first;
    for (;;) {
        const int stitches = Get_whole_number(STITCHES_PROMPT, default_stitches);
        if (stitches < 0) return -1;
        // The default keeps the default size, its rows as the default gives them.
        answers.stitches = stitches == default_stitches ? 0 : stitches;
        if (stitches > 0 && chart_size_for(picture, answers.stitches)) break;
        Error_message(SIZE_OUT_OF_RANGE, 0);
    }
    for (;;) {
        const int colours = Get_whole_number(COLOURS_PROMPT, answers.colours);
        if (colours < 0) return -1;
        answers.colours = colours;
        if (colours >= 1 && colours <= chart::SYMBOLS) break;
        Error_message(COLOURS_OUT_OF_RANGE, 0);
        answers.colours = Import_answers{}.colours;
    }
    // The THREADS menu lists the thread ranges in their order, then free colours.
    const auto ranges = import::thread_ranges();
    const int row = Do_menu_from(THREADS_MENU, 1);
    if (row < 1 || row > static_cast<int>(ranges.size()) + 1) return -1;
    answers.threads = row <= static_cast<int>(ranges.size()) ? std::string(ranges[row - 1].id) : "";
    return Import_picture_file(chosen, answers);
}

int Open_named_file(const std::string& path) {
    // The file's own directory becomes the current one, so that the file list and the
    // save commands work beside it, as after a change of directory with F5.
    std::string name = path;
    const std::filesystem::path p(path);
    if (p.has_parent_path() && ::chdir(p.parent_path().c_str()) == 0) {
        name = p.filename().string();
        Set_up_pages(1);
    }
    const std::string signature = signature_of(name);
    if (signature.empty()) return refuse(CANNOT_OPEN);
    if (signature == "CHTV" || signature.rfind("GIF8", 0) == 0) {
        center_x = center_y = cursor_x = cursor_y = 0.0f;
        mx = my = 0.0f;
        Begin_change();
        const int result =
            load_chart_file(name.c_str(), signature == "CHTV" ? CHART_FILE : PICTURE_FILE);
        End_change();
        if (result == 0) Note_chart_saved();
        return result;
    }
    return Import_picture_file(name, Import_answers{});
}
