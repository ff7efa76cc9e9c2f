// The program's own data files, read back with the very scan formats the program reads
// them with: a missing '$', an over-long line, a missing menu, prompt, message or help
// page, or labels that would run into each other on the screen show up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts.h"

namespace {

namespace fs = std::filesystem;

const fs::path data_dir = fs::path(GIFCHT_SOURCE_DIR) / "data";

// Every text is scanned into a buffer larger than any data file, so the unbounded
// formats of the program can be used as they stand (file_of checks the size).
constexpr size_t text_size = 1 << 16;

struct File_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, File_closer>;

File file_of(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    EXPECT_FALSE(ec) << path << " is missing";
    EXPECT_LT(size, text_size) << path;
    if (ec || size >= text_size) return File(nullptr);
    return File(std::fopen(path.c_str(), "r"));
}

std::string contents_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Width in pixels of a text in the small font.
int small_width(const std::string& text) {
    int w = 0;
    for (unsigned char c : text)
        w += small_font_advance(c);
    return w;
}
const int t2 = small_width("A");

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// ---- '$'-terminated pieces --------------------------------------------------------------

// '$'-terminated pieces read one after another with format until the end of the file,
// or until count pieces when count > 0 (the rest is never read): menu items with
// "%[^$] %c\n"; with "%[^$]%c" (headers.hdr, graphics.mde, startup.err) a line break after
// a '$' belongs to the next piece. Text without its '$' is a fault.
std::vector<std::string> pieces_of(const fs::path& path, const char* format, size_t count) {
    std::vector<std::string> pieces;
    File f = file_of(path);
    if (!f) return pieces;
    std::vector<char> text(text_size);
    char mark = 0;
    while (count == 0 || pieces.size() < count) {
        int r = std::fscanf(f.get(), format, text.data(), &mark);
        if (r == EOF) break;
        EXPECT_EQ(r, 2) << path << ": piece " << pieces.size() + 1 << " has no '$'";
        if (r != 2) break;
        EXPECT_EQ(mark, '$') << path;
        pieces.emplace_back(text.data());
    }
    return pieces;
}
std::vector<std::string> menu_items(const fs::path& path) {
    return pieces_of(path, "%[^$] %c\n", 0);
}
std::vector<std::string> pieces_of(const fs::path& path, size_t count = 0) {
    return pieces_of(path, "%[^$]%c", count);
}

// Records "word text$" read with "%s %[^$] %c\n" (prompt file, messages).
struct Numbered {
    std::string word;
    std::string text;
};
std::vector<Numbered> numbered_records(std::FILE* f, const std::string& what) {
    std::vector<Numbered> records;
    std::vector<char> word(text_size), text(text_size);
    char mark = 0;
    for (;;) {
        int r = std::fscanf(f, "%s %[^$] %c\n", word.data(), text.data(), &mark);
        if (r == EOF) break;
        EXPECT_EQ(r, 3) << what << ": record after " << records.size() << " is broken";
        if (r != 3) break;
        EXPECT_EQ(mark, '$') << what;
        records.push_back({word.data(), text.data()});
    }
    return records;
}

// ---- menus ------------------------------------------------------------------------------

std::map<int, std::string> menu_index() {
    std::map<int, std::string> index;
    File f = file_of(data_dir / "allmenus.fle");
    if (!f) return index;
    int number = 0;
    std::vector<char> name(text_size);
    while (std::fscanf(f.get(), "%d %s\n", &number, name.data()) == 2)
        index.emplace(number, name.data()); // the first record of a number wins
    EXPECT_EQ(std::fgetc(f.get()), EOF) << "allmenus.fle holds a broken record";
    return index;
}

// Menus without the CANCEL row: their first item is row 0.
bool without_cancel(int menu) {
    return menu == 6 || menu == 9 || menu == 12;
}

// The longest value the program appends to a row of a menu (0 for rows without one).
size_t value_length(int menu, int row) {
    switch (menu) {
    case 4:
        return row >= 1 && row <= 8 ? 6 : 0; // up to 999.99
    case 6:
        if (row <= 1) return 19; // printer maker and model
        if (row <= 3) return 10; // page size or CONTINUOUS
        if (row == 4) return 3;  // squares across a page, 8 bits
        return row == 5 ? 6 : 0; // DOUBLE or NORMAL
    case 10:
    case 11:
        return row == 1 || row == 2 ? 6 : 0;
    case 12:
        return row <= 3 ? 6 : 0;
    default:
        return 0;
    }
}

TEST(DataFiles, EveryMenuIsListedAndReadable) {
    auto index = menu_index();
    // Items of the menus whose rows the program acts on by number.
    const std::map<int, size_t> exact_items = {
        {1, 10}, {2, 13}, {4, 10}, {7, 6},  {10, 2}, {11, 2}, {13, 4}, {14, 4}, {15, 2},
        {16, 2}, {17, 7}, {18, 4}, {19, 2}, {20, 4}, {21, 3}, {22, 3}};
    const std::map<int, size_t> least_items = {{6, 6}, {8, 1}, {9, 2}, {12, 4}};
    for (int menu :
         {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22}) {
        SCOPED_TRACE("menu " + std::to_string(menu));
        ASSERT_TRUE(index.count(menu)) << "not in allmenus.fle";
        const std::string& name = index[menu];
        EXPECT_LE(name.size(), 12u) << name;
        auto dot = name.find('.');
        EXPECT_TRUE(dot != std::string::npos && dot >= 1 && dot <= 8 && name.size() - dot <= 4)
            << name << " is not an 8.3 name";
        auto items = menu_items(data_dir / name);
        size_t limit = without_cancel(menu) ? 15 : 14;
        EXPECT_LE(items.size(), limit);
        if (exact_items.count(menu)) {
            EXPECT_EQ(items.size(), exact_items.at(menu));
        }
        if (least_items.count(menu)) {
            EXPECT_GE(items.size(), least_items.at(menu));
        }
        for (size_t k = 0; k < items.size(); ++k) {
            const std::string& item = items[k];
            int row = static_cast<int>(k) + (without_cancel(menu) ? 0 : 1);
            EXPECT_GE(item.size(), 1u);
            EXPECT_LE(item.size(), 34u) << "row " << row << ": " << item;
            EXPECT_EQ(item.find('\n'), std::string::npos) << "row " << row << ": " << item;
            size_t value = value_length(menu, row);
            if (value > 0) {
                EXPECT_LE(item.size() + value, 35u) << "row " << row << " with its value";
                EXPECT_EQ(item.back(), ' ') << "row " << row << ": the value would touch the label";
            }
        }
    }
    EXPECT_EQ(index.count(3), 0u) << "the symbol menu is built by the program";
}

// A box is as wide as its longest row in characters (Do_menu: W = (L + 3) letter widths,
// the frame's right side at W + 2); the row's text, drawn at x = 22 in the proportional
// small font, must end inside that frame. Values are reckoned as their widest digits.
TEST(DataFiles, EveryMenuRowEndsInsideItsFrame) {
    auto index = menu_index();
    for (int menu : {1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
        SCOPED_TRACE("menu " + std::to_string(menu));
        auto items = menu_items(data_dir / index[menu]);
        if (!without_cancel(menu)) items.insert(items.begin(), "CANCEL");
        size_t longest = 0;
        for (size_t k = 0; k < items.size(); ++k)
            longest = std::max(longest, items[k].size() + value_length(menu, static_cast<int>(k)));
        longest = std::min<size_t>(longest, 35);
        const int frame_right = (static_cast<int>(longest) + 3) * t2 + 2;
        for (size_t k = 0; k < items.size(); ++k) {
            const int value =
                small_width(std::string(value_length(menu, static_cast<int>(k)), '0'));
            EXPECT_LE(22 + small_width(items[k]) + value, frame_right)
                << "row " << k << ": " << items[k];
        }
    }
}

TEST(DataFiles, QuitConfirmationQuitsOnlyOnRowOne) {
    // Leaving menu 9 returns row 0, so row 0 must be the answer that goes on.
    auto index = menu_index();
    ASSERT_TRUE(index.count(9));
    auto items = menu_items(data_dir / index[9]);
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].find("QUIT"), std::string::npos) << items[0];
    EXPECT_NE(items[1].find("QUIT"), std::string::npos) << items[1];
}

TEST(DataFiles, EditMenuKeepsTheColourItemsAfterRowNine) {
    // On a monochrome screen the list ends after row 9; rows 10 to 12 are the colour items.
    auto index = menu_index();
    ASSERT_TRUE(index.count(2));
    auto items = menu_items(data_dir / index[2]);
    ASSERT_GE(items.size(), 12u);
    for (int row : {10, 11, 12})
        EXPECT_TRUE(items[row - 1].find("COLOR") != std::string::npos ||
                    items[row - 1].find("PALETTE") != std::string::npos ||
                    items[row - 1].find("SYMBOLS") != std::string::npos)
            << "row " << row << ": " << items[row - 1];
    for (int row = 1; row <= 9; ++row)
        EXPECT_EQ(items[row - 1].find("PALETTE"), std::string::npos) << "row " << row;
}

// ---- prompts and messages ---------------------------------------------------------------

TEST(DataFiles, EveryPromptIsThere) {
    File f = file_of(data_dir / "oneline.mnu");
    ASSERT_TRUE(f);
    auto records = numbered_records(f.get(), "oneline.mnu");
    std::map<int, std::string> prompts;
    for (const auto& r : records) {
        EXPECT_LE(r.word.size(), 4u) << r.word;
        EXPECT_LE(r.text.size(), 44u) << r.text;
        EXPECT_EQ(r.text.find('\n'), std::string::npos) << r.text;
        int number = std::atoi(r.word.c_str());
        EXPECT_FALSE(prompts.count(number)) << "prompt " << number << " twice";
        prompts.emplace(number, r.text);
    }
    for (int number :
         {1, 2, 16, 17, 22, 23, 24, 25, 26, 27, 28, 101, 102, 103, 104, 105, 106, 107, 108}) {
        ASSERT_TRUE(prompts.count(number)) << "prompt " << number << " is missing";
        // The answer is drawn right after the prompt text.
        EXPECT_EQ(prompts[number].back(), ' ') << "prompt " << number;
        // Prompt, the longest number answer and the extension fit the 45-letter strip.
        int answer = number <= 17 ? 8 * t2 + small_width(".GIF") : 7 * small_width("0");
        EXPECT_LE(small_width(prompts[number]) + answer, 45 * t2) << "prompt " << number;
    }
}

TEST(DataFiles, MessageFileHasItsHeadAndAllMessages) {
    File f = file_of(data_dir / "error.msg");
    ASSERT_TRUE(f);
    std::vector<char> text(text_size);
    char mark = 0;
    for (int head = 1; head <= 4; ++head) {
        ASSERT_EQ(std::fscanf(f.get(), "%[^$] %c\n", text.data(), &mark), 2) << "head " << head;
        EXPECT_EQ(mark, '$');
        EXPECT_GE(std::strlen(text.data()), 1u);
        EXPECT_LE(std::strlen(text.data()), 36u) << "head " << head << ": " << text.data();
        // A head that is a number and a text would be a message record out of place.
        EXPECT_EQ(std::strchr("0123456789", text[0]), nullptr) << "head " << head;
    }
    auto records = numbered_records(f.get(), "error.msg");
    std::set<int> numbers;
    for (const auto& r : records) {
        EXPECT_LE(r.word.size(), 4u) << r.word;
        int number = std::atoi(r.word.c_str());
        EXPECT_TRUE(numbers.insert(number).second) << "message " << number << " twice";
        EXPECT_LE(r.text.size(), 36u) << "message " << number << ": " << r.text;
        EXPECT_EQ(r.text.find('\n'), std::string::npos) << "message " << number;
    }
    for (int number = 1; number <= 48; ++number)
        EXPECT_TRUE(numbers.count(number)) << "message " << number << " is missing";
    for (int number = 56; number <= 65; ++number)
        EXPECT_TRUE(numbers.count(number)) << "message " << number << " is missing";
}

// ---- screen frame and picture view labels -----------------------------------------------

TEST(DataFiles, HeaderLabelsFitTheirBars) {
    auto items = pieces_of(data_dir / "headers.hdr", 15);
    ASSERT_EQ(items.size(), 15u);
    for (size_t k = 0; k < 15; ++k) {
        EXPECT_GE(items[k].size(), 1u) << "item " << k + 1;
        EXPECT_LE(items[k].size(), 99u) << "item " << k + 1;
        EXPECT_EQ(items[k].find('\n'), std::string::npos)
            << "item " << k + 1 << " holds a line break: \"" << items[k] << "\"";
    }
    // Positions as start-up computes them: upper items spaced 4 or 6 letters apart, the
    // lower ones under the first five, then four arrows 15 pixels apart.
    const int gaps[6] = {4, 6, 4, 6, 4, 4};
    int left[7], right[7];
    left[0] = 10;
    for (int j = 0; j < 7; ++j) {
        if (j > 0) left[j] = right[j - 1] + gaps[j - 1] * t2;
        right[j] = left[j] + small_width(items[3 + j]);
    }
    EXPECT_LT(right[6], 640) << "the upper bar runs off the screen";
    for (int j = 0; j < 5; ++j) {
        int end = left[j] + small_width(items[10 + j]);
        EXPECT_LT(end + t2 / 2, left[j + 1]) << "\"" << items[10 + j] << "\" runs into the next";
    }
    int center_2 = left[4] + small_width(items[14]);
    int right_arrow_2 = center_2 + 15 + 3 * (t2 + 15) + 8;
    EXPECT_LT(right_arrow_2, 640) << "the arrows run off the screen";
}

struct View_record {
    std::string group;
    std::string label;
};

std::vector<View_record> view_records() {
    std::vector<View_record> records;
    File f = file_of(data_dir / "views.hdr");
    if (!f) return records;
    std::vector<char> group(text_size), label(text_size);
    char mark = 0;
    while (std::fscanf(f.get(), "%s %[^$]%c", group.data(), label.data(), &mark) == 3) {
        EXPECT_EQ(mark, '$');
        records.push_back({group.data(), label.data()});
    }
    return records;
}

// The labels of one mode as the picture view reads them: from the first record of the
// group up to the first record of another group (the end of the file is an error).
std::vector<std::string> view_group(const std::vector<View_record>& records,
                                    const std::string& mode, bool* closed) {
    std::vector<std::string> labels;
    *closed = false;
    size_t k = 0;
    while (k < records.size() && records[k].group != mode)
        ++k;
    for (; k < records.size(); ++k) {
        if (records[k].group != mode) {
            *closed = true;
            break;
        }
        labels.push_back(records[k].label);
    }
    return labels;
}

TEST(DataFiles, PictureViewOptionsFitTheirPlaces) {
    auto records = view_records();
    ASSERT_GE(records.size(), 7u);
    for (const auto& r : records) {
        EXPECT_LE(r.group.size(), 2u) << r.group;
        EXPECT_EQ(r.label.find('\n'), std::string::npos) << r.label;
    }
    int options[7];
    options[0] = 10;
    for (int k = 1; k < 7; ++k)
        options[k] = options[k - 1] + small_width(records[k - 1].label);

    const std::map<std::string, size_t> counts = {{"10", 3}, {"20", 3}, {"30", 7}, {"40", 2}};
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& [mode, count] : counts) {
        bool closed = false;
        auto labels = view_group(records, mode, &closed);
        EXPECT_EQ(labels.size(), count) << "group " << mode;
        EXPECT_TRUE(closed) << "no record follows group " << mode;
        for (size_t k = 0; k < labels.size() && k < 7; ++k) {
            int end = options[k] + small_width(trim_right(labels[k]));
            int limit = k + 1 < 7 ? options[k + 1] : 640;
            EXPECT_LT(end + t2 / 2, limit) << "group " << mode << ": \"" << labels[k] << "\"";
        }
        groups[mode] = labels;
    }
    // The four scale ratios (up to three digits) stand in the tails of the first four
    // labels of the scale window, clear of their text and of the next label.
    const auto& scale = groups["30"];
    ASSERT_GE(scale.size(), 5u);
    const int ratio_x[4] = {options[1] - 4 * t2, options[2] - 6 * t2, options[3] - 4 * t2,
                            options[4] - 6 * t2};
    for (int k = 0; k < 4; ++k) {
        int text_end = options[k] + small_width(trim_right(scale[k]));
        EXPECT_LT(text_end, ratio_x[k]) << "ratio " << k << " covers \"" << scale[k] << "\"";
        EXPECT_LT(ratio_x[k] + small_width("480"), options[k + 1]) << "ratio " << k;
    }
}

// ---- help ---------------------------------------------------------------------------------

struct Text_record {
    int x, y;
    std::string text;
};

// Records "x,y,text$" read with "%d,%d,%[^$] %c\n"; stops after count records when count > 0.
std::vector<Text_record> text_records(std::FILE* f, const std::string& what, int count = 0) {
    std::vector<Text_record> records;
    std::vector<char> text(text_size);
    char mark = 0;
    int x = 0, y = 0;
    while (count == 0 || static_cast<int>(records.size()) < count) {
        int r = std::fscanf(f, "%d,%d,%[^$] %c\n", &x, &y, text.data(), &mark);
        if (r == EOF) break;
        EXPECT_EQ(r, 4) << what << ": record after " << records.size() << " is broken";
        if (r != 4) break;
        EXPECT_EQ(mark, '$') << what;
        records.push_back({x, y, text.data()});
    }
    return records;
}

void expect_on_page(const Text_record& r, const std::string& what) {
    int width = small_width(r.text);
    EXPECT_LE(r.text.size(), 99u) << what << ": " << r.text;
    EXPECT_EQ(r.text.find('\n'), std::string::npos) << what << ": " << r.text;
    EXPECT_GE(r.x, 0) << what;
    EXPECT_GE(r.y, 0) << what;
    EXPECT_LT(r.x + width, 636) << what << ": \"" << r.text << "\" runs off the page";
    EXPECT_LE(r.y + small_font_height(), 335) << what << ": " << r.text;
}

bool overlap(const Text_record& a, const Text_record& b) {
    int h = small_font_height();
    bool rows = a.y < b.y + h && b.y < a.y + h;
    bool cols = a.x < b.x + small_width(b.text) && b.x < a.x + small_width(a.text);
    return rows && cols;
}

TEST(DataFiles, HelpIndexPointsAtReadablePages) {
    File index = file_of(data_dir / "help.fle");
    ASSERT_TRUE(index);
    auto title = text_records(index.get(), "help.fle title", 1);
    ASSERT_EQ(title.size(), 1u);
    expect_on_page(title[0], "help title");

    std::map<int, std::string> pages;
    int topic = 0;
    std::vector<char> name(text_size);
    while (std::fscanf(index.get(), "%d %s\n", &topic, name.data()) == 2)
        pages.emplace(topic, name.data());
    EXPECT_EQ(std::fgetc(index.get()), EOF) << "unread text in help.fle";

    auto menus = menu_index();
    ASSERT_TRUE(menus.count(8));
    auto items = menu_items(data_dir / menus[8]);
    ASSERT_GE(items.size(), 1u);
    for (int item = 1; item <= static_cast<int>(items.size()); ++item) {
        SCOPED_TRACE("help topic " + std::to_string(item) + " (" + items[item - 1] + ")");
        ASSERT_TRUE(pages.count(item)) << "not in help.fle";
        EXPECT_LE(pages[item].size(), 12u);
        File page = file_of(data_dir / pages[item]);
        ASSERT_TRUE(page);
        auto records = text_records(page.get(), pages[item]);
        EXPECT_GE(records.size(), 1u) << "the page is empty";
        records.push_back(title[0]);
        for (size_t a = 0; a < records.size(); ++a) {
            expect_on_page(records[a], pages[item]);
            for (size_t b = a + 1; b < records.size(); ++b)
                EXPECT_FALSE(overlap(records[a], records[b]))
                    << "\"" << records[a].text << "\" and \"" << records[b].text << "\"";
        }
    }
    EXPECT_EQ(pages.size(), items.size()) << "help topics without a Help menu item";
}

// ---- configuration files ----------------------------------------------------------------

struct Printer {
    char q[10] = {};
    char maker[text_size] = {}, model[text_size] = {}, type[text_size] = {};
    char direction[text_size] = {}, colors[text_size] = {};
    int code_set = 0, pins = 0, num_colors = 0;
    float page_width = 0, page_height = 0;
    int pins_per_inch = 0, bit_flags = 0, tests = 0;
    int commands[3] = {}, speeds[3] = {}, densities[3] = {};
    int this_density = -1;
};

void read_printer(const fs::path& path, Printer* p) {
    std::string text = contents_of(path);
    ASSERT_FALSE(text.empty()) << path;
    EXPECT_EQ(text[0], '"') << path << " must start with the opening quote";
    File f = file_of(path);
    ASSERT_TRUE(f);
    int fields = std::fscanf(
        f.get(), "%c%[^\"]%c,%c%[^\"]%c,%c%[^\"]%c,%c%[^\"]%c,%c%[^\"]%c,%d,%d,%d,%f,%f,%d,%d,%d\n",
        &p->q[0], p->maker, &p->q[1], &p->q[2], p->model, &p->q[3], &p->q[4], p->type, &p->q[5],
        &p->q[6], p->direction, &p->q[7], &p->q[8], p->colors, &p->q[9], &p->code_set, &p->pins,
        &p->num_colors, &p->page_width, &p->page_height, &p->pins_per_inch, &p->bit_flags,
        &p->tests);
    ASSERT_EQ(fields, 23) << path << ": line 1";
    for (char c : p->q)
        EXPECT_EQ(c, '"') << path;
    EXPECT_LE(std::strlen(p->maker), 19u);
    EXPECT_LE(std::strlen(p->model), 19u);
    EXPECT_LE(std::strlen(p->type), 2u);
    EXPECT_LE(std::strlen(p->direction), 2u);
    EXPECT_LE(std::strlen(p->colors), 3u);
    ASSERT_EQ(std::fscanf(f.get(), "%d,%d,%d\n", &p->commands[0], &p->commands[1], &p->commands[2]),
              3)
        << path << ": line 2";
    ASSERT_EQ(std::fscanf(f.get(), "%d,%d,%d\n", &p->speeds[0], &p->speeds[1], &p->speeds[2]), 3)
        << path << ": line 3";
    ASSERT_EQ(
        std::fscanf(f.get(), "%d,%d,%d\n", &p->densities[0], &p->densities[1], &p->densities[2]), 3)
        << path << ": line 4";
    ASSERT_EQ(std::fscanf(f.get(), "%d", &p->this_density), 1) << path << ": line 5";
}

// The density and speed switches of the printer settings menu.
int switch_density(const Printer& p, int d) {
    return p.densities[d] == 120 ? (d == 1 ? 2 : 1) : -1;
}
int switch_speed(const Printer& p, int d) {
    return p.speeds[d] == 1 ? (d == 0 ? 1 : 0) : -1;
}

class PrinterFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(PrinterFiles, DescribeAnEightDotEscPPrinter) {
    auto printer = std::make_unique<Printer>();
    const Printer& p = *printer;
    ASSERT_NO_FATAL_FAILURE(read_printer(data_dir / GetParam(), printer.get()));
    EXPECT_GT(std::strlen(p.maker), 0u);
    EXPECT_GT(std::strlen(p.model), 0u);
    // Line spacing in 216ths of an inch: one 8-dot graphics line, one dot row, the gap.
    ASSERT_GT(p.pins_per_inch, 0);
    int form_feed_8 = p.pins * 216 / p.pins_per_inch;
    EXPECT_EQ(p.pins, 8);
    EXPECT_EQ(form_feed_8, 24);
    EXPECT_EQ(form_feed_8 / 8 * 8, form_feed_8) << "a dot row must be a whole step";
    EXPECT_LE(form_feed_8 / 8 * 24, 255) << "the legend gap is sent as one byte";
    EXPECT_GT(p.page_width, 0.0f);
    EXPECT_GE(p.page_height, 0.0f);
    // ESC K, L, Y, Z are the 8-dot bit-image commands, at 60, 120, 120 and 240 dots per inch;
    // only ESC Y is the double-speed one.
    const std::map<int, std::pair<int, int>> modes = {
        {'K', {60, 1}}, {'L', {120, 1}}, {'Y', {120, 0}}, {'Z', {240, 1}}};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE("density choice " + std::to_string(d));
        int command = p.commands[d] & 0xFF;
        ASSERT_TRUE(modes.count(command)) << "command " << p.commands[d];
        EXPECT_EQ(p.densities[d], modes.at(command).first);
        EXPECT_EQ(p.speeds[d], modes.at(command).second);
        int squares = static_cast<int>(p.densities[d] * p.page_width / 9.0);
        EXPECT_GE(squares, 1);
        EXPECT_LE(squares, 255) << "the squares across a page are held in 8 bits";
    }
    // From the starting choice every choice can be reached, and none is a dead end.
    ASSERT_GE(p.this_density, 0);
    ASSERT_LE(p.this_density, 2);
    std::set<int> seen = {p.this_density};
    std::vector<int> todo = {p.this_density};
    while (!todo.empty()) {
        int d = todo.back();
        todo.pop_back();
        int next[2] = {switch_density(p, d), switch_speed(p, d)};
        EXPECT_TRUE(next[0] >= 0 || next[1] >= 0) << "no switch works at choice " << d;
        for (int n : next)
            if (n >= 0 && seen.insert(n).second) todo.push_back(n);
    }
    EXPECT_EQ(seen.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(DataFiles, PrinterFiles,
                         ::testing::Values("gifchtpt.cfg", "printers/9pin.cfg",
                                           "printers/24pin.cfg"));

TEST(DataFiles, DefaultPrinterIsTheNinePinDescription) {
    EXPECT_EQ(contents_of(data_dir / "gifchtpt.cfg"),
              contents_of(data_dir / "printers" / "9pin.cfg"));
}

TEST(DataFiles, GaugeDefaultsAreWhatTheProgramWrites) {
    File f = file_of(data_dir / "gifcht.cfg");
    ASSERT_TRUE(f);
    float spi = 0, rpi = 0;
    int across = 0, up_down = 0;
    ASSERT_EQ(std::fscanf(f.get(), "%f,%f,%d,%d", &spi, &rpi, &across, &up_down), 4);
    char written[80];
    std::snprintf(written, sizeof written, "%f,%f,%d,%d\n", spi, rpi, across, up_down);
    EXPECT_EQ(contents_of(data_dir / "gifcht.cfg"), written);
    EXPECT_GT(spi, 0.0f);
    EXPECT_GT(rpi, 0.0f);
}

// ---- text-mode files before graphics start ----------------------------------------------

TEST(DataFiles, AdapterMenuOffersTheFourChoices) {
    std::string text = contents_of(data_dir / "graphics.mde");
    ASSERT_FALSE(text.empty());
    // Every piece up to the end of the file is shown, so nothing may follow the last '$'.
    EXPECT_EQ(text.back(), '$');
    auto pieces = pieces_of(data_dir / "graphics.mde");
    std::set<char> choices;
    for (const auto& piece : pieces) {
        EXPECT_GE(piece.size(), 1u);
        EXPECT_LE(piece.size(), 99u) << piece;
        // A choice is a piece that starts with its key and a blank, as "  1   EGA ...".
        size_t first = piece.find_first_not_of(" \n");
        if (first != std::string::npos && first + 1 < piece.size() && piece[first] >= '0' &&
            piece[first] <= '3' && piece[first + 1] == ' ')
            choices.insert(piece[first]);
    }
    EXPECT_EQ(choices, (std::set<char>{'0', '1', '2', '3'}));
}

TEST(DataFiles, StartUpErrorFileHasSixShortPieces) {
    auto pieces = pieces_of(data_dir / "startup.err", 6);
    ASSERT_EQ(pieces.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_GE(pieces[k].size(), 1u) << "piece " << k + 1;
        EXPECT_LE(pieces[k].size(), 49u) << "piece " << k + 1 << ": " << pieces[k];
        // The reports put their own line breaks between the pieces.
        EXPECT_EQ(pieces[k].find('\n'), std::string::npos) << "piece " << k + 1;
    }
}

} // namespace
