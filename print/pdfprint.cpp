/*
 * Turns the current chart into a PDF pattern file, after letting the user change its settings in a
 * box menu. The settings are edited in a copy, which replaces the chart's own only when the box
 * ends with MAKE THE PDF, as one undoable change. A snapshot of the chart is taken after that, so
 * it carries the new settings. The pattern is then built in memory, with dots showing progress,
 * and written to a file named after the chart. A message reports success or failure, and REDRAW is
 * set on each way out because the screen has been drawn over.
 */
#include "print/pdfprint.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>

#include "edit/undo.h"
#include "fileio/safe_write.h"
#include "files/chart_adapter.h"
#include "files/loadsymb.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "pattern/pattern.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"
#include "shell/flags.h"
#include "shell/metrics.h"

namespace {

constexpr int CANNOT_WRITE = 24;
constexpr int PATTERN_WRITTEN = 55;

// The choices of the settings that are one of a few, and the prompts of the others.
constexpr int PAPER_MENU = 40, STYLE_MENU = 41, NUMBERING_MENU = 42;
// Prompt and menu numbers are separate series: 40 is the title prompt for One_line_menu and the
// paper menu for Do_menu.
constexpr int TITLE_PROMPT = 40, CELL_PROMPT = 120, FABRIC_PROMPT = 121, STRANDS_PROMPT = 122,
              YARN_PROMPT = 123;

// The rows of the settings box after its CANCEL row.
enum Setting_row {
    // Row 0 is CANCEL. The order must match the names in settings_box, since the same number
    // indexes the names, the values and the cases of change_setting.
    MAKE_ROW = 1,
    TITLE_ROW,
    PAPER_ROW,
    CELL_ROW,
    STYLE_ROW,
    NUMBERING_ROW,
    FABRIC_ROW,
    STRANDS_ROW,
    YARN_ROW,
    // The number of rows with CANCEL included, used as the size of the arrays.
    ROWS
};

void beep() {
    sound(500);
    delay(100);
    nosound();
}

std::string decimal(double v) {
    char text[32];
    // %g drops trailing zeros, so 2.50 is shown as 2.5 and 14.0 as 14.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Each row's value as the box shows it.
std::array<std::string, ROWS> shown_values(const chart::Pattern_settings& p,
                                           const std::string& default_title) {
    // The CANCEL and MAKE rows keep empty strings, as they have no value to show.
    std::array<std::string, ROWS> v;
    v[TITLE_ROW] = p.title.empty() ? default_title : p.title;
    // A long title is cut to 15 characters and a ~, 16 in all; only the display is shortened, not
    // the setting.
    if (v[TITLE_ROW].size() > 16) v[TITLE_ROW] = v[TITLE_ROW].substr(0, 15) + "~";
    v[PAPER_ROW] = p.paper == chart::Paper::a4 ? "A4" : "LETTER";
    v[CELL_ROW] = decimal(p.cell_mm) + " MM";
    v[STYLE_ROW] = p.style == chart::Pattern_style::colour    ? "COLOUR"
                   : p.style == chart::Pattern_style::symbols ? "SYMBOLS"
                                                              : "BOTH";
    v[NUMBERING_ROW] = p.knitting == chart::Knitting::none   ? "CROSS-STITCH"
                       : p.knitting == chart::Knitting::flat ? "KNIT FLAT"
                                                             : "KNIT ROUND";
    v[FABRIC_ROW] = p.fabric_count ? decimal(*p.fabric_count) : "GAUGE'S";
    v[STRANDS_ROW] = std::to_string(p.strands);
    v[YARN_ROW] = p.yarn_per_stitch_cm ? decimal(*p.yarn_per_stitch_cm) + " CM" : "NONE";
    return v;
}

// The answer to a prompt as a number from low to high; nothing after Esc, an empty
// answer or a number out of range (which beeps).
struct Number_answer {
    bool given = false; // Enter on an answer
    bool empty = false; // the answer was emptied
    double value = 0;
};
Number_answer ask_number(int prompt, double low, double high) {
    char text[PROMPT_ANSWER_SIZE] = {};
    Number_answer a;
    // Any result but 0 counts as no answer, and the caller then leaves the setting alone.
    if (One_line_menu(prompt, text, sizeof text) != 0) return a;
    // An emptied answer counts as given, with the flag empty set. Callers decide what it means:
    // fabric count and yarn are cleared, cell side and strands stay as they are.
    if (text[0] == '\0') {
        a.given = a.empty = true;
        return a;
    }
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Text left after the number, as in 12x, is refused. The range test is written as a negation
    // so that a NaN, which strtod accepts, fails it too.
    if (*end != '\0' || !(v >= low && v <= high)) {
        beep();
        return a;
    }
    a.given = true;
    a.value = v;
    return a;
}

// One setting changed through its prompt or its box menu.
void change_setting(int row, chart::Pattern_settings& p) {
    switch (row) {
    case TITLE_ROW: {
        char text[PROMPT_ANSWER_SIZE] = {};
        // An emptied title is accepted: the pattern then takes its title from the file name.
        if (One_line_menu(TITLE_PROMPT, text, sizeof text) == 0) p.title = text;
        break;
    }
    case PAPER_ROW:
        // Do_menu's 0 means no choice and changes nothing; the choices count from 1.
        if (const int k = Do_menu(PAPER_MENU)) p.paper = k == 1 ? chart::Paper::a4 : chart::Paper::letter;
        break;
    case CELL_ROW:
        if (const Number_answer a = ask_number(CELL_PROMPT, chart::MIN_CELL_MM, chart::MAX_CELL_MM);
            a.given && !a.empty)
            p.cell_mm = a.value;
        break;
    case STYLE_ROW:
        // The choice less 1 becomes the enum value, so the menu's lines must stand in the order of
        // the enum. The numbering menu below relies on the same.
        if (const int k = Do_menu(STYLE_MENU)) p.style = static_cast<chart::Pattern_style>(k - 1);
        break;
    case NUMBERING_ROW:
        if (const int k = Do_menu(NUMBERING_MENU)) p.knitting = static_cast<chart::Knitting>(k - 1);
        break;
    case FABRIC_ROW:
        if (const Number_answer a =
                ask_number(FABRIC_PROMPT, chart::MIN_FABRIC_COUNT, chart::MAX_FABRIC_COUNT);
            a.given)
            p.fabric_count = a.empty ? std::nullopt : std::optional<double>(a.value);
        break;
    case STRANDS_ROW:
        // Only whole numbers are taken: 2.5 is in range, so it does not beep, but it leaves the
        // strands unchanged.
        if (const Number_answer a = ask_number(STRANDS_PROMPT, 1, chart::MAX_STRANDS);
            a.given && !a.empty && a.value == static_cast<int>(a.value))
            p.strands = static_cast<int>(a.value);
        break;
    case YARN_ROW:
        // The low limit keeps out zero; to have no yarn figure the answer is emptied instead.
        if (const Number_answer a = ask_number(YARN_PROMPT, 0.01, chart::MAX_YARN_PER_STITCH_CM);
            a.given)
            p.yarn_per_stitch_cm = a.empty ? std::nullopt : std::optional<double>(a.value);
        break;
    default:
        break;
    }
}

// The box of the chart's pattern settings, each row changed in turn: true with the
// settings on Enter on MAKE THE PDF, false on Esc (the settings as they were).
bool settings_box(chart::Pattern_settings& settings, const std::string& default_title) {
    static const char* const names[ROWS] = {"CANCEL",       "MAKE THE PDF", "TITLE",
                                            "PAPER",        "CELL SIDE",    "STYLE",
                                            "NUMBERING",    "FABRIC COUNT", "STRANDS",
                                            "YARN A STITCH"};
    const unsigned char remembered = WHERE_CURSOR;
    // The box opens on MAKE THE PDF, so Enter alone accepts the settings. Later passes reopen it
    // on the row just changed.
    int row = MAKE_ROW;
    for (;;) {
        // Built anew on each pass so that the box shows the change just made.
        const std::array<std::string, ROWS> values = shown_values(settings, default_title);
        std::array<std::string, ROWS> prompts;
        std::array<MENU, ROWS + 1> list{};
        for (int k = 0; k < ROWS; ++k) {
            prompts[k] = names[k];
            // Padded to 14 characters, one more than the longest name, so that the values line up
            // in a column.
            if (k >= TITLE_ROW) prompts[k].resize(14, ' ');
            // The entry only points at the strings, so prompts and values must stay unchanged
            // until box_select returns; the padding therefore comes first.
            list[k] = MENU{prompts[k].c_str(), 0, values[k].c_str()};
        }
        // The null prompt marks the end of the list, which is why it has ROWS + 1 entries.
        list[ROWS] = MENU{nullptr, 0, ""};
        WHERE_CURSOR = IN_BOX_MENU;
        menu_text_wide = text_2_width;
        menu_text_height = text_2_height;
        menucount = 0;
        menulen = 0;
        Draw_menu_box(list.data(), 0);
        const int limit = box_menu_start(list.data(), 0, 0);
        row = box_select(list.data(), limit, row);
        WHERE_CURSOR = place_after_window(remembered);
        // Changes made before cancelling are still in settings here; they are lost only because
        // the caller passed a copy.
        if (row == 0) return false;
        if (row == MAKE_ROW) return true;
        change_setting(row, settings);
    }
}

// Also sets the colour and small font that the progress dots in Print_pdf_pattern are drawn with.
void show_working() {
    clearviewport();
    setcolor(15);
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    outtextxy(0, 0, "WORKING");
}

} // namespace

std::string pattern_file_name(const char* chart_file_name) {
    // Directory and last extension are dropped, so a chart DIR/ROSE.X gives ROSE.PDF, written to
    // the current directory.
    const std::string stem = std::filesystem::path(chart_file_name).stem().string();
    return (stem.empty() ? std::string("UNTITLED") : stem) + ".PDF";
}

void Print_pdf_pattern() {
    const std::string name = pattern_file_name(file_name);
    // The settings first: they become the chart's, one change for undo.
    chart::Pattern_settings settings = pattern_settings;
    // Taking off the four characters of .PDF leaves the default title.
    if (!settings_box(settings, name.substr(0, name.size() - 4))) {
        REDRAW = 1;
        return;
    }
    // Unchanged settings open no change, so they leave no empty step for undo. The scope closes
    // before the snapshot is taken.
    if (settings != pattern_settings) {
        Change_scope change(Change_part::settings);
        pattern_settings = settings;
    }
    show_working();
    const chart::Chart chart = Take_chart_snapshot().chart;
    pattern::Options options;
    // Copies just the settings part of the options; whatever else Options holds keeps its default.
    static_cast<chart::Pattern_settings&>(options) = chart.pattern;
    // Filled in here only, not in the chart, so an empty title goes on following the file name.
    if (options.title.empty()) options.title = name.substr(0, name.size() - 4);
    // A dot for every page drawn, spread over the width of the screen.
    int dots = 0;
    const auto progress = [&dots](int done, int total) {
        // Dots stand 4 pixels apart up to column 600. With 10 pages the first call gives upto = 60
        // and draws 15 dots; dots keeps its place between calls, so each one adds only the new
        // ones.
        for (const int upto = done * 600 / total; dots < upto; dots += 4)
            outtextxy(dots, 10, ".");
    };
    const auto made = pattern::make_pattern(chart, options, progress);
    REDRAW = 1;
    const auto* bytes = std::get_if<std::vector<uint8_t>>(&made);
    // write_file_safely returns true on failure. A pattern that could not be made gives the same
    // message as a file that could not be written.
    if (bytes == nullptr || fileio::write_file_safely(name, *bytes)) {
        Error_message(CANNOT_WRITE, 0);
        return;
    }
    Error_message_naming(PATTERN_WRITTEN, name.c_str());
}
