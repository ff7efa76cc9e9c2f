// Start-up: the gauge from gifcht.cfg with the step sizes, extent and centre it gives,
// unusable settings files, the default symbol table, the printer description, the first
// values of the settings, and the start-up screen as a headless run shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "grid/findrow.h"
#include "platform/graphics.h"
#include "platform/testing.h"
#include "print/printer.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/gauge.h"
#include "shell/getinput.h"
#include "shell/initiali.h"
#include "shell/metrics.h"
#include "shell/printer_desc.h"
#include "shell/program_state.h"
#include "shell/view_cursor.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The program's home for the whole test program: a copy of the ready directory, named
// before the platform starts, removed at the end.
struct Home {
    std::string dir = test_support::make_ready_dir("initiali");
    Home() { setenv("GIFCHT_HOME", dir.c_str(), 1); }
    ~Home() { fs::remove_all(dir); }
} const home;
const std::string& HOME = home.dir;

class Startup : public ::testing::Test {
  protected:
    void SetUp() override {
        Reset_program_state();
        platform_testing::reset_input();
        platform_testing::catch_exits(true);
        saved_settings_ = test_support::read_file(HOME + "/gifcht.cfg");
        saved_printer_ = test_support::read_file(HOME + "/gifchtpt.cfg");
    }
    void TearDown() override {
        platform_testing::catch_exits(false);
        test_support::write_file(HOME + "/gifcht.cfg", saved_settings_);
        test_support::write_file(HOME + "/gifchtpt.cfg", saved_printer_);
    }
    // Runs the start-up sequence on the adapter; returns what it wrote to the console.
    std::string start(const std::string& adapter = "vga") {
        platform_testing::start_graphics(adapter); // detection reports this adapter
        testing::internal::CaptureStdout();
        initialize(0, 0, 0, 0);
        return testing::internal::GetCapturedStdout();
    }
    void settings_file(const char* text) { test_support::write_file(HOME + "/gifcht.cfg", text); }
    void printer_file(const std::string& text) {
        test_support::write_file(HOME + "/gifchtpt.cfg", text);
    }

    std::string saved_settings_, saved_printer_;
};

// ---- the gauge ----

struct Gauge_case {
    const char* file; // nullptr: no gifcht.cfg
    int V, H;
    int top, bottom, left, right, centre_x, centre_y;
};

TEST_F(Startup, TheGaugeGivesStepSizesExtentAndCentre) {
    const Gauge_case cases[] = {
        {nullptr, 1, 1, 240, -239, -320, 319, 0, 1},
        {"10.000000,10.000000,10,10\n", 1, 1, 240, -239, -320, 319, 0, 1},
        {"12.000000,10.000000,5,8\n", 5, 6, 1440, -1434, -1600, 1595, 0, 6},
        {"15,10,10,10", 2, 3, 720, -717, -640, 638, 0, 3},
        {"20,10,10,10", 1, 2, 480, -478, -320, 319, 0, 2},
        {"10,12,10,10", 6, 5, 1200, -1195, -1920, 1914, 0, 5},
        {"7,5,10,10", 3, 4, 960, -956, -960, 957, 0, 4},
        {"11,10,10,10", 10, 11, 2640, -2629, -3200, 3190, 0, 11},
    };
    for (const Gauge_case& c : cases) {
        if (c.file)
            settings_file(c.file);
        else
            fs::remove(HOME + "/gifcht.cfg");
        start();
        const std::string what = c.file ? c.file : "no file";
        EXPECT_EQ(Vertical_step_size, c.V) << what;
        EXPECT_EQ(Horizontal_step_size, c.H) << what;
        EXPECT_EQ(TOP, c.top) << what;
        EXPECT_EQ(BOTTOM, c.bottom) << what;
        EXPECT_EQ(LEFT, c.left) << what;
        EXPECT_EQ(RIGHT, c.right) << what;
        EXPECT_EQ(CENTER_X, c.centre_x) << what;
        EXPECT_EQ(CENTER_Y, c.centre_y) << what;
        EXPECT_EQ(center_x, static_cast<float>(c.centre_x)) << what;
        EXPECT_EQ(center_y, static_cast<float>(c.centre_y)) << what;
        EXPECT_EQ(PRINT_TOP, TOP) << what;
        EXPECT_EQ(PRINT_BOTTOM, BOTTOM) << what;
        EXPECT_EQ(PRINT_LEFT, LEFT) << what;
        EXPECT_EQ(PRINT_RIGHT, RIGHT) << what;
    }
}

TEST_F(Startup, TheSettingsFileGivesDefaultsAndCurrentValues) {
    settings_file("12.000000,10.000000,5,8\n");
    start();
    EXPECT_EQ(Stitchs_per_inch_DEFAULT, 12.0f);
    EXPECT_EQ(Rows_per_inch_DEFAULT, 10.0f);
    EXPECT_EQ(Dash_line_across_DEFAULT, 5);
    EXPECT_EQ(Dash_line_up_down_DEFAULT, 8);
    EXPECT_EQ(Stitchs_per_inch, 12.0f);
    EXPECT_EQ(Rows_per_inch, 10.0f);
    EXPECT_EQ(Dash_line_across, 5);
    EXPECT_EQ(Dash_line_up_down, 8);
    EXPECT_FLOAT_EQ(Inches_wide, 640.0f / 12.0f);
    EXPECT_FLOAT_EQ(Inches_high, 48.0f);
}

TEST_F(Startup, WithoutTheSettingsFileTheBuiltInDefaultsHoldSilently) {
    fs::remove(HOME + "/gifcht.cfg");
    const std::string out = start();
    EXPECT_EQ(out.find("gifcht.cfg"), std::string::npos);
    EXPECT_EQ(Stitchs_per_inch, 10.0f);
    EXPECT_EQ(Rows_per_inch, 10.0f);
    EXPECT_EQ(Dash_line_across, 10);
    EXPECT_EQ(Dash_line_up_down, 10);
    EXPECT_EQ(Inches_wide, 64.0f);
    EXPECT_EQ(Inches_high, 48.0f);
}

struct Bad_settings_case {
    const char* file;
    float stitches, rows;
    int across, up_down;
    int notes; // lines on the console about the file
};

TEST_F(Startup, UnusableGaugeValuesFallBackWithANote) {
    const Bad_settings_case cases[] = {
        {"0,-3,7,8\n", 10.0f, 10.0f, 7, 8, 2},
        {"12.5,0,4,4\n", 12.5f, 10.0f, 4, 4, 1},
        {"-1,12,0,0\n", 10.0f, 12.0f, 0, 0, 1},
        {"12.5\n", 12.5f, 10.0f, 0, 0, 1},  // the fields not read keep 0
        {"gauge\n", 10.0f, 10.0f, 0, 0, 2}, // nothing readable
        {"", 10.0f, 10.0f, 0, 0, 2},
        {"nan,inf,3,3\n", 10.0f, 10.0f, 3, 3, 2},
        // More than a chart file can hold, or less than its hundredths.
        {"256,10,4,4\n", 10.0f, 10.0f, 4, 4, 1},
        {"12,0.001,4,4\n", 12.0f, 10.0f, 4, 4, 1},
        {"1e39,1e-39,4,4\n", 10.0f, 10.0f, 4, 4, 2},
        {"0.01,255.99,0,255\n", 0.01f, 255.99f, 0, 255, 0}, // the ends of the ranges
        // Grid-line spacings below 0, above a byte, beyond an int (2^32 + 10 is no 10).
        {"12,10,-1,256\n", 12.0f, 10.0f, 10, 10, 2},
        {"12,10,4294967306,99999999999999999999\n", 12.0f, 10.0f, 10, 10, 2},
    };
    for (const Bad_settings_case& c : cases) {
        settings_file(c.file);
        const std::string out = start();
        EXPECT_EQ(Stitchs_per_inch, c.stitches) << c.file;
        EXPECT_EQ(Rows_per_inch, c.rows) << c.file;
        EXPECT_EQ(Dash_line_across, c.across) << c.file;
        EXPECT_EQ(Dash_line_up_down, c.up_down) << c.file;
        int notes = 0;
        for (size_t at = out.find("gifcht.cfg"); at != std::string::npos;
             at = out.find("gifcht.cfg", at + 1))
            ++notes;
        EXPECT_EQ(notes, c.notes) << c.file;
        // The notes come before anything that start-up writes in graphics mode.
        if (c.notes > 0) {
            EXPECT_LT(out.find("gifcht.cfg"), out.find('^')) << c.file;
        }
        EXPECT_GT(Vertical_step_size, 0) << c.file;
        EXPECT_GT(Horizontal_step_size, 0) << c.file;
    }
}

TEST_F(Startup, AGaugeCloseToSquareKeepsThePositionsInRange) {
    // 10.001 x 10 would ask for stitches thousands of units wide.
    settings_file("10.001,10,10,10\n");
    start();
    EXPECT_EQ(Stitchs_per_inch, 10.001f);
    EXPECT_LE(320LL * Vertical_step_size * 10, 0x7FFFFFFFLL);
    EXPECT_LE(240LL * Horizontal_step_size * 10, 0x7FFFFFFFLL);
    EXPECT_EQ(RIGHT, 319 * Vertical_step_size);
    EXPECT_EQ(TOP, 240 * Horizontal_step_size);
}

// ---- the symbol table ----

TEST_F(Startup, DefaultSymbolsSkipTheBlankAndCycleTheColours) {
    const std::string out = start();
    EXPECT_STREQ(symbol_table[0].symbol, "");
    EXPECT_EQ(symbol_table[0].symbol_color, 0);
    EXPECT_EQ(symbol_table[1].symbol[0], '\x21');
    EXPECT_EQ(static_cast<unsigned char>(symbol_table[222].symbol[0]), 0xFE);
    EXPECT_EQ(symbol_table[223].symbol[0], '\x01');
    EXPECT_EQ(symbol_table[253].symbol[0], '\x1F');
    for (int i : {254, 255}) {
        EXPECT_STREQ(symbol_table[i].symbol, "") << i;
        EXPECT_EQ(symbol_table[i].symbol_color, 0) << i;
    }
    for (int i = 1; i <= 253; ++i) {
        EXPECT_EQ(symbol_table[i].symbol_color, (i - 1) % 14 + 1) << i;
        EXPECT_EQ(symbol_table[i].symbol[1], '\0') << i;
        const unsigned char c = static_cast<unsigned char>(symbol_table[i].symbol[0]);
        EXPECT_TRUE(c != 0x20 && c != 0x00 && c != 0xFF) << i;
    }
    // 252 progress marks, then the grid clearing's 440.
    EXPECT_EQ(out.find(std::string(252, '^') + "&"), out.find('^'));
    EXPECT_EQ(std::count(out.begin(), out.end(), '^'), 252);
}

TEST_F(Startup, AMonochromeAdapterGetsColourOneAndAnUntouchedPalette) {
    start("egamono");
    EXPECT_EQ(MONOCHROME, 1);
    for (int i = 1; i <= 253; ++i)
        ASSERT_EQ(symbol_table[i].symbol_color, 1) << i;
    palettetype p;
    getpalette(&p);
    const int standard[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(p.colors[k], standard[k]) << k;
}

TEST_F(Startup, AColourAdapterSwapsBlackAndWhiteAndSetsTheGreys) {
    start("vga");
    EXPECT_EQ(MONOCHROME, 0);
    palettetype p;
    getpalette(&p);
    EXPECT_EQ(p.colors[0], 63);
    EXPECT_EQ(p.colors[15], 0);
    EXPECT_EQ(p.colors[7], 38);
    EXPECT_EQ(p.colors[8], 11);
}

// ---- the printer description ----

std::string text(const unsigned char* field) {
    return reinterpret_cast<const char*>(field);
}

TEST_F(Startup, ThePrinterDescriptionIsReadFieldByField) {
    printer_file("\"GENERIC ESC/P\",\"24 PIN DOT MATRIX\",\"DM\",\"BI\",\"B/W\",437,24,1,"
                 "8.000000,11.000000,180,3,4\n39,40,72\n0,1,1\n120,120,60\n2");
    start();
    EXPECT_EQ(text(printer_manufacturer), "GENERIC ESC/P");
    EXPECT_EQ(text(printer_model), "24 PIN DOT MATRIX");
    EXPECT_EQ(text(printer_type), "DM");
    EXPECT_EQ(text(direction), "BI");
    EXPECT_EQ(text(colors), "B/W");
    EXPECT_EQ(Code_set, 437);
    EXPECT_EQ(pins, 24);
    EXPECT_EQ(num_colors, 1);
    EXPECT_EQ(page_width, 8.0f);
    EXPECT_EQ(page_height, 11.0f);
    EXPECT_EQ(pins_per_inch, 180);
    EXPECT_EQ(Bit_flags, 3);
    EXPECT_EQ(tests, 4);
    const int cmd[3] = {39, 40, 72}, speeds[3] = {0, 1, 1}, densities[3] = {120, 120, 60};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(commands[k], cmd[k]) << k;
        EXPECT_EQ(Print_speeds[k], speeds[k]) << k;
        EXPECT_EQ(Print_densities[k], densities[k]) << k;
    }
    EXPECT_EQ(This_Density, 2);
}

TEST_F(Startup, TheReadyDirectoryDescribesANinePinPrinter) {
    start();
    EXPECT_EQ(pins, 8);
    EXPECT_EQ(pins_per_inch, 72);
    EXPECT_EQ(page_width, 8.0f);
    EXPECT_EQ(This_Density, 1);
}

TEST_F(Startup, WithoutAPrinterDescriptionNoPrinterIsDescribed) {
    fs::remove(HOME + "/gifchtpt.cfg");
    start();
    EXPECT_EQ(This_Density, -9);
    EXPECT_EQ(pins, 0);
    EXPECT_EQ(text(printer_model), "");
}

struct Printer_case {
    const char* what;
    std::string file;
    const char* manufacturer;
    const char* model;
    int pins, commands_0, density;
};

TEST_F(Startup, AShortOrBrokenPrinterDescriptionKeepsZeroInTheFieldsNotRead) {
    const Printer_case cases[] = {
        {"ends inside line 1", "\"A\",\"B\",\"C\",\"D\",\"E\",437,24", "A", "B", 24, 0, 0},
        {"ends after line 2", "\"A\",\"B\",\"C\",\"D\",\"E\",1,9,1,8,0,72,0,0\n39,40,72\n", "A",
         "B", 9, 39, 0},
        // An empty text stops the scan there for good.
        {"empty model", "\"A\",\"\",\"C\",\"D\",\"E\",1,9,1,8,0,72,0,0\n39,40,72\n0,1,1\n1,1,1\n1",
         "A", "", 0, 0, 0},
        {"a word for a number", "\"A\",\"B\",\"C\",\"D\",\"E\",1,nine,1,8,0,72\n39,40,72\n", "A",
         "B", 0, 0, 0},
        {"empty file", "", "", "", 0, 0, 0},
    };
    for (const Printer_case& c : cases) {
        printer_file(c.file);
        start();
        EXPECT_EQ(text(printer_manufacturer), c.manufacturer) << c.what;
        EXPECT_EQ(text(printer_model), c.model) << c.what;
        EXPECT_EQ(pins, c.pins) << c.what;
        EXPECT_EQ(commands[0], c.commands_0) << c.what;
        EXPECT_EQ(This_Density, c.density) << c.what;
    }
}

// Numbers outside what printing can use count as fields not read: they keep 0, which
// printing refuses with message 46, or -9 for a density choice that is not 0, 1 or 2
// (message 40). The fields printing does not use may hold any int.
TEST_F(Startup, PrinterNumbersOutOfRangeKeepZero) {
    struct Case {
        const char* what;
        const char* line_1_numbers; // Code_set to tests
        const char* densities;
        const char* choice;
        int pins, pins_per_inch;
        float width, height;
        int density_1, this_density, code_set;
    } const cases[] = {
        {"a sound description", "437,24,1,8,11,180,0,0", "120,120,60", "1", 24, 180, 8.0f, 11.0f,
         120, 1, 437},
        {"the ends of the ranges", "-2147483648,255,1,1000,0,1440,0,0", "1,1440,0", "2", 255, 1440,
         1000.0f, 0.0f, 1440, 2, INT_MIN},
        {"pins that overflow the line spacing", "437,2000000000,1,8,11,72,0,0", "120,120,60", "1",
         0, 72, 8.0f, 11.0f, 120, 1, 437},
        {"pins beyond an int", "437,99999999999,1,8,11,72,0,0", "120,120,60", "1", 0, 72, 8.0f,
         11.0f, 120, 1, 437},
        {"negative pins and dots per inch", "437,-8,1,8,11,-72,0,0", "120,120,60", "1", 0, 0, 8.0f,
         11.0f, 120, 1, 437},
        {"a page of no end", "437,8,1,1e39,-5,72,0,0", "120,120,60", "1", 8, 72, 0.0f, 0.0f, 120, 1,
         437},
        {"a page wider than any", "437,8,1,1001,2000,72,0,0", "120,120,60", "1", 8, 72, 0.0f, 0.0f,
         120, 1, 437},
        {"densities beyond any printer", "437,8,1,8,0,72,0,0", "120,4294967416,-120", "1", 8, 72,
         8.0f, 0.0f, 0, 1, 437},
        {"a choice that is not one of three", "437,8,1,8,0,72,0,0", "120,120,60", "3", 8, 72, 8.0f,
         0.0f, 120, -9, 437},
        {"a choice that wraps to one", "437,8,1,8,0,72,0,0", "120,120,60", "4294967297", 8, 72,
         8.0f, 0.0f, 120, -9, 437},
        {"a code set beyond an int", "99999999999,8,1,8,0,72,0,0", "120,120,60", "0", 8, 72, 8.0f,
         0.0f, 120, 0, 0},
    };
    for (const Case& c : cases) {
        printer_file(std::string("\"A\",\"B\",\"C\",\"D\",\"E\",") + c.line_1_numbers +
                     "\n39,40,72\n0,1,1\n" + c.densities + "\n" + c.choice);
        start();
        EXPECT_EQ(pins, c.pins) << c.what;
        EXPECT_EQ(pins_per_inch, c.pins_per_inch) << c.what;
        EXPECT_EQ(page_width, c.width) << c.what;
        EXPECT_EQ(page_height, c.height) << c.what;
        EXPECT_EQ(Print_densities[1], c.density_1) << c.what;
        EXPECT_EQ(This_Density, c.this_density) << c.what;
        EXPECT_EQ(Code_set, c.code_set) << c.what;
        EXPECT_EQ(commands[2], 72) << c.what;
        // Whatever the file held, asking whether it can print overflows nothing.
        const int problem = printer_settings_problem();
        EXPECT_TRUE(problem == 0 || problem == 40 || problem == 46 || problem == 47) << c.what;
    }
}

TEST_F(Startup, LongTextsAreCutToTheirFields) {
    printer_file("\"" + std::string(40, 'M') + "\",\"" + std::string(30, 'N') +
                 "\",\"DMX\",\"BIDI\",\"COLOUR\",437,24,1,8,11,180,0,0\n39,40,72\n0,1,1\n"
                 "120,120,60\n1");
    start();
    EXPECT_EQ(text(printer_manufacturer), std::string(19, 'M'));
    EXPECT_EQ(text(printer_model), std::string(19, 'N'));
    EXPECT_EQ(text(printer_type), "DM");
    EXPECT_EQ(text(direction), "BI");
    EXPECT_EQ(text(colors), "COL");
    EXPECT_EQ(pins, 24); // the fields after them are still read
    EXPECT_EQ(This_Density, 1);
}

// ---- first values ----

TEST_F(Startup, TheSettingsTakeTheirFirstValues) {
    Find_row(100);
    this_row[100] = 9; // the grid is cleared
    REDRAW = WHERE_CURSOR = DOSYMBOLS = BLACK_AND_WHITE = 7;
    std::strcpy(file_name, "OLD.CHT");
    settings_file("10,10,10,10\n");
    start();
    Find_row(100);
    EXPECT_EQ(this_row[100], 0);
    EXPECT_EQ(REDRAW, 0);
    EXPECT_EQ(WHERE_CURSOR, 1);
    EXPECT_EQ(DOSYMBOLS, 0);
    EXPECT_EQ(BLACK_AND_WHITE, 0);
    EXPECT_EQ(current_symbol, 1);
    EXPECT_STREQ(file_name, "");
    EXPECT_EQ(USING_MOUSE, 1);
    EXPECT_EQ(MAX_ACTIVE_PAGE, 1);
    EXPECT_EQ(Menu_x, 0);
    EXPECT_EQ(BOTTOM_ROW, text_2_height - 1);
    EXPECT_EQ(Menu_y, BOTTOM_ROW);
    EXPECT_EQ(scale_rows_down + scale_rows_up + scale_cols_down + scale_cols_up, 8);
    EXPECT_EQ(cursor_x, 0.0f);
    EXPECT_EQ(cursor_y, 0.0f);
    EXPECT_EQ(mx, 0.0f);
    EXPECT_EQ(my, 0.0f);
    EXPECT_EQ(Image_width, 640);
    EXPECT_EQ(Image_height, 480);
    EXPECT_EQ(start_i + start_j, 0);
    EXPECT_EQ(end_i, 639);
    EXPECT_EQ(end_j, 479);
    // The first drawing went to page 1 and replaced the visible range.
    EXPECT_EQ(active_page, 1);
    EXPECT_EQ(getvisualpage(), 1);
    EXPECT_EQ(min_x_position, -28);
    EXPECT_EQ(max_x_position, 27);
    EXPECT_EQ(min_y_position, -17);
    EXPECT_EQ(max_y_position, 21);
}

TEST_F(Startup, TheDataFilesAreFoundInTheProgramsHome) {
    start();
    EXPECT_EQ(working_directory, HOME);
    EXPECT_STREQ(files_here, HOME.c_str());
    EXPECT_EQ(data_file_path("headers.hdr"), HOME + "/headers.hdr");
}

// ---- the start-up screen ----

constexpr uint32_t WHITE = 0xFFFFFF, BLACK = 0x000000, BLUE = 0x0000AA;

// The grid lines of the picture's grid area (rows y0..y1): the columns (or, across, the
// rows) that are black for at least a third of their length, dashed lines included.
std::vector<int> line_columns(const test_support::Picture& p, int y0, int y1) {
    std::vector<int> xs;
    for (int x = 0; x < p.width; ++x)
        if (3 * p.count(BLACK, x, y0, x, y1) >= y1 - y0 + 1) xs.push_back(x);
    return xs;
}
std::vector<int> line_rows(const test_support::Picture& p, int y0, int y1) {
    std::vector<int> ys;
    for (int y = y0; y <= y1; ++y)
        if (3 * p.count(BLACK, 0, y, p.width - 1, y) >= p.width) ys.push_back(y);
    return ys;
}
// Differences between neighbours.
std::vector<int> spacings(const std::vector<int>& v) {
    std::vector<int> d;
    for (size_t k = 1; k < v.size(); ++k)
        d.push_back(v[k] - v[k - 1]);
    return d;
}

TEST_F(Startup, TheStartUpScreenShowsTheFrameAndTheEmptyLattice) {
    // The item positions the program computes from the ready directory's label files.
    settings_file("12.000000,10.000000,10,10\n");
    start();
    const int t2h = text_2_height, status_top = max_y_screen - text_0_height;

    const std::string dir = test_support::make_ready_dir("initiali_screen");
    test_support::write_file(dir + "/gifcht.cfg", "12.000000,10.000000,10,10\n");
    const test_support::Run_result run =
        test_support::run_program(dir, "shot start.png\nkey Ctrl-Home\nshot left.png\n");
    ASSERT_EQ(run.status, 0) << run.output;
    test_support::Picture a, b;
    ASSERT_TRUE(test_support::read_png(dir + "/start.png", &a));
    ASSERT_TRUE(test_support::read_png(dir + "/left.png", &b));
    ASSERT_EQ(a.width, 640);
    ASSERT_EQ(a.height, 350);

    // White paper, black ink: the two header rows, the arrows, the separator line.
    for (int j = 0; j < 7; ++j) {
        const int x = MOUSE_TOP_ROW_OPTIONS[j];
        EXPECT_GT(a.count(BLACK, x, 0, x + 12, t2h - 1), 0) << "upper item " << j;
    }
    for (int j = 0; j < 5; ++j) {
        const int x = MOUSE_BOTTOM_ROW_OPTIONS[j];
        EXPECT_GT(a.count(BLACK, x, t2h, x + 12, 2 * t2h - 1), 0) << "lower item " << j;
    }
    for (int x : {MOUSE_UP_1, MOUSE_DOWN_1, MOUSE_LEFT_1, MOUSE_RIGHT_1})
        EXPECT_GT(a.count(BLACK, x, t2h, x + text_0_width - 1, 2 * t2h - 1), 0) << x;
    EXPECT_EQ(a.count(BLACK, 0, 2 * t2h, 639, 2 * t2h), 640);
    // The status line with the current symbol in its colour, and nothing else in blue.
    const int blue = a.count(BLUE, 0, status_top, 639, 349);
    EXPECT_GT(blue, 0);
    EXPECT_EQ(a.count(BLUE, 0, 0, 639, 349), blue);

    // The lattice: stitches 5 units (57.1 pixels) wide and 6 units (49.9 pixels) high,
    // no border in view at the centre (no lines side by side).
    const int grid_top = 2 * t2h + 1, grid_bottom = status_top - 1;
    const std::vector<int> xs = line_columns(a, grid_top, grid_bottom);
    ASSERT_GE(xs.size(), 10u);
    for (int d : spacings(xs))
        EXPECT_TRUE(d == 57 || d == 58) << d;
    const std::vector<int> ys = line_rows(a, grid_top, grid_bottom);
    ASSERT_GE(ys.size(), 5u);
    for (int d : spacings(ys))
        EXPECT_TRUE(d == 49 || d == 50) << d;
    // The lines through the grid centre are dashed, the others solid.
    const int height = grid_bottom - grid_top + 1;
    for (int x : xs) {
        const bool dashed = a.count(BLACK, x, grid_top, x, grid_bottom) < height * 3 / 4;
        EXPECT_EQ(dashed, x >= 315 && x <= 322) << x;
    }
    int dashed_rows = 0;
    for (int y : ys)
        dashed_rows += a.count(BLACK, 0, y, 639, y) < 640 * 3 / 4;
    EXPECT_EQ(dashed_rows, 1);

    // After the jump to the far left the other page is on view: the same frame, and the
    // picture's left edge thick, with no line beyond it.
    EXPECT_TRUE(a.same_region(b, 0, 0, 639, 2 * t2h));
    EXPECT_TRUE(a.same_region(b, 0, status_top + 1, 639, 349));
    EXPECT_FALSE(a.same_region(b, 0, grid_top, 639, grid_bottom));
    const std::vector<int> left = line_columns(b, grid_top, grid_bottom);
    ASSERT_GE(left.size(), 3u);
    EXPECT_EQ(left[1], left[0] + 1);
    EXPECT_EQ(left[2], left[0] + 2);
    EXPECT_NE(left[3], left[0] + 3);
    EXPECT_EQ(b.count(BLACK, 0, grid_top, left[0] - 1, grid_bottom), 0);
    fs::remove_all(dir);
}

} // namespace
