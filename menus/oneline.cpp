// One-line prompts, number prompts and the file list.
#include "menus/oneline.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/filetype.h"
#include "grid/setuppag.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "menus/textfile.h"
#include "platform/console.h"
#include "platform/event_codes.h"
#include "platform/graphics.h"
#include "platform/stand_in.h"
#include "shell/data_files.h"
#include "shell/flags.h"
#include "shell/metrics.h"

namespace {

constexpr std::size_t PROMPT_TEXT_SIZE = 45; // 44 characters and the terminator
// The drive letter of the one file-system root; any other drive does not exist.
constexpr char THE_DRIVE = 'C';

// ---- what each prompt accepts ----
enum class Answer_kind { none, text, decimal, whole };

struct Prompt_rules {
    Answer_kind kind = Answer_kind::none;
    std::size_t longest = 0; // characters the answer may hold
    const char* extension = "";
};

Prompt_rules rules_for(int which_one) {
    if (which_one == 1 || which_one == 2) return {Answer_kind::text, 63, ""};
    if (which_one == 16) return {Answer_kind::text, 63, ".CHT"};
    if (which_one == 17) return {Answer_kind::text, 63, ".GIF"};
    if (which_one >= 22 && which_one <= 25) return {Answer_kind::whole, 4, ""};
    if (which_one == 26 || which_one == 27) return {Answer_kind::whole, 3, ""};
    if (which_one == 28) return {Answer_kind::text, 12, ""};
    if (which_one >= 101 && which_one <= 104) return {Answer_kind::decimal, 7, ""};
    if (which_one >= 105 && which_one <= 108) return {Answer_kind::whole, 7, ""};
    // The PDF pattern's settings: its title, then its cell side, fabric count, strands and
    // yarn a stitch.
    if (which_one == 40) return {Answer_kind::text, 40, ""};
    if (which_one >= 120 && which_one <= 123)
        return which_one == 122 ? Prompt_rules{Answer_kind::whole, 1, ""}
                                : Prompt_rules{Answer_kind::decimal, 6, ""};
    return {};
}

// The answer being typed. For the directory prompt the characters are also kept as they
// were typed, because directory names on this system tell upper from lower case.
struct Answer {
    char shown[PROMPT_ANSWER_SIZE] = {};
    char typed[PROMPT_ANSWER_SIZE] = {};
    std::size_t length = 0;
    // A default shown before anything is typed: the first character typed replaces it.
    bool shows_default = false;

    void prefill(const char* text) {
        length = std::min(std::strlen(text), PROMPT_ANSWER_SIZE - 1);
        std::memcpy(shown, text, length);
        std::memcpy(typed, text, length);
    }
    // A full answer takes each further character in its last place.
    void put(char show, char as_typed, std::size_t longest) {
        if (longest == 0) return;
        const std::size_t at = length < longest ? length++ : longest - 1;
        shown[at] = show;
        typed[at] = as_typed;
    }
    void back() {
        if (length == 0) return;
        --length;
        shown[length] = typed[length] = '\0';
    }
};

void apply_key(int c, const Prompt_rules& rules, std::size_t longest, Answer* answer) {
    if (answer->shows_default && c != KEY_BACKSPACE) *answer = Answer{};
    answer->shows_default = false;
    if (c == KEY_BACKSPACE) {
        answer->back();
        return;
    }
    const bool digit = c >= '0' && c <= '9';
    switch (rules.kind) {
    case Answer_kind::text:
        // Printable characters only: a control character would end up inside a name.
        if (c >= 32 && c < 127)
            answer->put(static_cast<char>(std::toupper(c)), static_cast<char>(c), longest);
        break;
    case Answer_kind::decimal:
        if (digit || (c == '.' && std::strchr(answer->shown, '.') == nullptr))
            answer->put(static_cast<char>(c), static_cast<char>(c), longest);
        break;
    case Answer_kind::whole:
        if (digit) answer->put(static_cast<char>(c), static_cast<char>(c), longest);
        break;
    case Answer_kind::none:
        break;
    }
}

// Reads the text of prompt which_one from oneline.mnu; a missing file or prompt is fatal.
void read_prompt_text(int which_one, char* text) {
    std::FILE* file = std::fopen(data_file_path("oneline.mnu").c_str(), "r");
    if (file == nullptr) Error_message(30, 1);
    const bool found =
        file != nullptr && find_numbered_text(file, which_one, text, PROMPT_TEXT_SIZE);
    if (file != nullptr) std::fclose(file);
    if (!found) Error_message(32, 1);
}

// The strip with the prompt, the answer and the extension; it widens when the text runs
// past its usual end.
void draw_strip(const char* prompt, const Answer& answer, const char* extension) {
    settextstyle(SMALL_FONT, HORIZ_DIR, 0);
    const int text_right = 18 + textwidth(prompt) + textwidth(answer.shown) + textwidth(extension);
    setfillstyle(SOLID_FILL, 15);
    bar(19, 16, std::max(45 * text_2_width + 18, text_right + text_2_width), 26);
    setcolor(0);
    outtextxy(18, 16, prompt);
    const int x = 18 + textwidth(prompt);
    outtextxy(x, 16, answer.shown);
    outtextxy(x + textwidth(answer.shown), 16, extension);
}

// The whole width the strip may take, so that a widened strip is put back too.
void save_strip() {
    save_screen_area(18, 16, std::max(45 * text_2_width + 18, getmaxx()), 26);
}

int change_directory(const Answer& answer) {
    if (::chdir(answer.typed) != 0 && ::chdir(answer.shown) != 0) {
        Error_message(1, 0);
        return -1;
    }
    Set_up_pages(1);
    return 0;
}

// This system has a single root: the drive is always the current one.
int change_drive(const Answer& answer) {
    if (answer.length == 0) return 0;
    if (answer.shown[0] != THE_DRIVE) {
        Error_message(1, 0);
        return -1;
    }
    Set_up_pages(1);
    return 0;
}

// ---- the file list ----

bool has_extension(const std::string& name, const char* extension) {
    const std::size_t n = std::strlen(extension);
    if (name.size() <= n) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + k])) != extension[k])
            return false;
    return true;
}

// The extensions a file list of kind TYPE shows: every picture the import reads for
// ANY_PICTURE.
std::vector<const char*> extensions_of(int TYPE) {
    if (TYPE == CHART_FILE) return {".cht"};
    if (TYPE == ANY_PICTURE)
        return {".png",  ".jpg",  ".jpeg", ".webp", ".tif",
                ".tiff", ".heic", ".heif", ".avif", ".gif"};
    return {".gif"};
}

bool has_any_extension(const std::string& name, const std::vector<const char*>& extensions) {
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const char* e) { return has_extension(name, e); });
}

// The regular, not hidden files of the current directory whose names end in one of the
// extensions (in any letter case); at most limit + 1 of them, in the order the directory
// gives.
std::vector<std::string> matching_files(const std::vector<const char*>& extensions,
                                        std::size_t limit) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(".");
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.' || !has_any_extension(name, extensions)) continue;
        struct stat info;
        if (::stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        names.push_back(name);
        if (names.size() > limit) break;
    }
    ::closedir(dir);
    return names;
}

bool copy_name(const std::string& name, char* out, std::size_t size) {
    if (name.size() + 1 > size) return false;
    std::memcpy(out, name.c_str(), name.size() + 1);
    return true;
}

} // namespace

namespace {

// The prompt as One_line_menu describes it, the answer starting as shown_default when
// that is not null.
int ask(int WHICH_ONE, const char* shown_default, char* return_string, std::size_t return_size) {
    const Prompt_rules rules = rules_for(WHICH_ONE);
    Answer answer;
    if (shown_default != nullptr) {
        answer.prefill(shown_default);
        answer.shows_default = true;
    } else if (WHICH_ONE == 2) {
        const char drive[] = {THE_DRIVE, ':', 0};
        answer.prefill(drive);
    } else if (WHICH_ONE == 1) {
        char here[PROMPT_ANSWER_SIZE];
        // A directory whose name is too long for the answer is not offered.
        if (::getcwd(here, sizeof here) != nullptr) answer.prefill(here);
    }
    // The answer must fit the caller's buffer with its extension and terminator.
    std::size_t longest = rules.longest;
    if (WHICH_ONE != 1 && WHICH_ONE != 2 && rules.kind != Answer_kind::none) {
        const std::size_t room = return_size > std::strlen(rules.extension) + 1
                                     ? return_size - std::strlen(rules.extension) - 1
                                     : 0;
        longest = std::min(longest, room);
    }

    char prompt[PROMPT_TEXT_SIZE] = {};
    read_prompt_text(WHICH_ONE, prompt);
    save_strip();
    draw_strip(prompt, answer, rules.extension);
    int c = 0;
    for (;;) {
        c = getch();
        if (c == KEY_ENTER || c == KEY_ESC) break;
        if (c == 0) {
            getch(); // an extended key (arrow, function key) has no place in an answer
            continue;
        }
        apply_key(c, rules, longest, &answer);
        draw_strip(prompt, answer, rules.extension);
    }
    restore_screen_area();

    if (WHICH_ONE == 1) return change_directory(answer);
    if (WHICH_ONE == 2) return change_drive(answer);
    if (rules.kind == Answer_kind::none) return 0;
    if (c == KEY_ESC) return -1;
    if (return_string != nullptr && return_size > 0) {
        std::snprintf(return_string, return_size, "%s%s", answer.shown, rules.extension);
    }
    return 0;
}

} // namespace

int One_line_menu(int WHICH_ONE, char* return_string, std::size_t return_size) {
    return ask(WHICH_ONE, nullptr, return_string, return_size);
}

int Get_whole_number(int WHICH_ONE, int default_value) {
    char shown[8] = {};
    std::snprintf(shown, sizeof shown, "%d", default_value);
    char number[8] = {};
    if (ask(WHICH_ONE, shown, number, sizeof number) != 0) return -1;
    return number[0] == '\0' ? 0 : std::atoi(number);
}

double Get_number(int WHICH_ONE) {
    if (auto f = stand_in<&Get_number>) return f(WHICH_ONE);
    char number[8] = {}; // seven characters and the terminator
    One_line_menu(WHICH_ONE, number, sizeof number);
    return std::strtod(number, nullptr);
}

int New_ratio(int WHICH_ONE) {
    if (auto f = stand_in<&New_ratio>) return f(WHICH_ONE);
    char number[5] = {}; // four digits and the terminator
    if (One_line_menu(WHICH_ONE, number, sizeof number) != 0) return -1;
    return std::atoi(number);
}

int Get_file_name(int TYPE, char* name, std::size_t name_size) {
    return One_line_menu(TYPE == CHART_FILE ? 16 : 17, name, name_size);
}

int Show_file_name(int TYPE, int FUNCTION, char* open_file_name, std::size_t name_size) {
    if (auto f = stand_in<&Show_file_name>) return f(TYPE, FUNCTION, open_file_name, name_size);
    menu_text_wide = text_2_width;
    menu_text_height = text_2_height;
    const bool saving = FUNCTION == 1;
    const int first_file_row = saving ? 2 : 1;
    const std::size_t room = static_cast<std::size_t>(FILE_LIST_ROWS - first_file_row);
    std::vector<std::string> names = matching_files(extensions_of(TYPE), room);
    if (names.size() > room) {
        Error_message(2, 0);
        return -1;
    }
    if (names.empty()) names.emplace_back();
    std::sort(names.begin(), names.end());

    // Long names are shown cut to a menu item and opened by their full name.
    std::vector<std::string> shown(names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        shown[k] = names[k].substr(0, MENU_ITEM_CHARS);
    std::vector<MENU> rows;
    rows.push_back({"CANCEL", 0, ""});
    if (saving) rows.push_back({"ENTER NEW NAME", 0, ""});
    for (const std::string& name : shown)
        rows.push_back({name.c_str(), 0, ""});
    rows.push_back({nullptr, 0, ""});

    const unsigned char remembered = WHERE_CURSOR;
    WHERE_CURSOR = IN_BOX_MENU;
    Draw_menu_box(rows.data(), 0);
    const int limit = box_menu_start(rows.data(), 0, 0);
    const int chosen = box_select(rows.data(), limit);
    WHERE_CURSOR = place_after_window(remembered);

    if (chosen == 0) return -1;
    if (saving && chosen == 1) {
        // The name typed must fit the caller's buffer as well as file_name.
        const std::size_t name_room = std::min(sizeof file_name, name_size);
        if (Get_file_name(TYPE, file_name, name_room) == -1) return -1;
        if (std::strlen(file_name) <= 4) {
            Error_message(3, 0);
            return -1;
        }
        return copy_name(file_name, open_file_name, name_size) ? 0 : -1;
    }
    if (!copy_name(names[static_cast<std::size_t>(chosen - first_file_row)], open_file_name,
                   name_size)) {
        Error_message(24, 0); // the caller has no room for so long a name
        return -1;
    }
    return 0;
}
