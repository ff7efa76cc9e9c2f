// One-line prompts (what each prompt accepts, the answers returned, the directory and
// drive prompts) and the file list of the open and save commands.
#include "menus/oneline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "menus/menus_fixture.h"
#include "shell/data_files.h"
#include "shell/flags.h"

namespace {

using menus_fixture::ends_program;
using menus_fixture::screen;
using platform_testing::type_codes;
using platform_testing::type_text;

// Extended keys are 256 plus their scan code: DOWN is 256 + 80 and END is 256 + 79. UP_SCAN is the
// bare scan code and gets its 256 where it is typed.
constexpr int ENTER = 13, ESC = 27, BACKSPACE = 8, DOWN = 336, END = 335, UP_SCAN = 72;

// The banner keeps its text until something overwrites it, so a test that must tell a new message
// from an older one empties banner[0] first.
std::string last_message() {
    return banner;
}

// ---- prompts ----

struct Typing_case {
    int prompt;
    std::string keys; // typed as they stand; \x01 stands for the Up arrow
    // Counts the terminating zero too: 13 leaves 12 characters for the name and its extension. It
    // must not exceed the test's buffer of 80.
    std::size_t size;
    int result;
    std::string answer;
};

class Typing : public menus_fixture::Menus, public ::testing::WithParamInterface<Typing_case> {};

TEST_P(Typing, Answer) {
    const Typing_case& c = GetParam();
    for (char k : c.keys) {
        if (k == '\x01') {
            type_codes({256 + UP_SCAN});
        } else {
            type_codes({static_cast<unsigned char>(k)});
        }
    }
    const auto before = screen();
    char answer[80];
    std::memset(answer, '#', sizeof answer);
    // An untouched buffer now reads as size - 1 marks, "####" for a size of 5, so even one
    // character written by a cancelled prompt shows.
    answer[c.size - 1] = '\0';
    const std::string untouched = answer;
    EXPECT_EQ(One_line_menu(c.prompt, answer, c.size), c.result);
    EXPECT_EQ(std::string(answer), c.result == 0 ? c.answer : untouched);
    EXPECT_EQ(screen(), before);
}

// A buffer of 13 leaves 13 - 1 - 4 = 8 letters beside the zero and ".CHT", so I, J and K each
// overwrite the eighth and K remains. With 80 bytes the prompt's own limit comes first: 62 X and
// one Y, 63 typed characters. Prompt 101 refuses a second point but takes a new one once the first
// is erased; 105 takes none. Enter alone is a valid, empty answer for 104.
INSTANTIATE_TEST_SUITE_P(
    Prompts, Typing,
    ::testing::Values(
        Typing_case{16, "chart\r", 68, 0, "CHART.CHT"},
        Typing_case{17, "Flower\r", 68, 0, "FLOWER.GIF"},
        Typing_case{16, "CHART.CHT\r", 68, 0, "CHART.CHT.CHT"},
        Typing_case{16, "ab\bc\r", 68, 0, "AC.CHT"},
        // an extended key adds nothing
        Typing_case{16,
                    "AB\x01"
                    "C\r",
                    68, 0, "ABC.CHT"},
        // control characters have no place in a name
        Typing_case{17, "A\tB\r", 68, 0, "AB.GIF"},
        // the answer stops where the caller's buffer is full; later keys replace the last
        Typing_case{16, "ABCDEFGHIJK\r", 13, 0, "ABCDEFGK.CHT"},
        Typing_case{16, std::string(70, 'X').append("Y\r"), 80, 0,
                    std::string(62, 'X').append("Y.CHT")},
        Typing_case{16, "chart\x1b", 68, -1, ""}, Typing_case{101, "12..5\r", 8, 0, "12.5"},
        Typing_case{101, "1.\b.5\r", 8, 0, "1.5"}, Typing_case{101, "a1-2\r", 8, 0, "12"},
        Typing_case{105, "123456789\r", 8, 0, "1234569"}, Typing_case{105, "1.5\r", 8, 0, "15"},
        Typing_case{103, "123456789\b\r", 8, 0, "123456"}, Typing_case{22, "12345\r", 5, 0, "1235"},
        Typing_case{25, "12x\r", 5, 0, "12"}, Typing_case{23, "12\x1b", 5, -1, ""},
        Typing_case{104, "\r", 8, 0, ""}));

using Prompts = menus_fixture::Menus;

// Esc drops the digits typed so far; Get_number turns it into 0.0, New_ratio into -1.
TEST_F(Prompts, NumberWrappers) {
    type_text("12.5\r");
    EXPECT_DOUBLE_EQ(Get_number(103), 12.5);
    type_text("1234567\r");
    EXPECT_DOUBLE_EQ(Get_number(101), 1234567.0);
    type_text("12\x1b");
    EXPECT_DOUBLE_EQ(Get_number(101), 0.0);
    type_text("123\r");
    EXPECT_EQ(New_ratio(22), 123);
    type_text("5\x1b");
    EXPECT_EQ(New_ratio(24), -1);
}

TEST_F(Prompts, UnknownPromptIsFatal) {
    type_codes({ENTER, ENTER});
    char answer[8] = {};
    EXPECT_TRUE(ends_program([&] { One_line_menu(99, answer, sizeof answer); }));
    EXPECT_EQ(last_message(), "ERROR MESSAGE NUMBER WAS: 32");
}

TEST_F(Prompts, MissingPromptFileIsFatal) {
    const std::string dir = data_dir_with("", "");
    std::filesystem::remove(dir + "/oneline.mnu");
    type_codes({ENTER, ENTER});
    char answer[8] = {};
    EXPECT_TRUE(ends_program([&] { One_line_menu(101, answer, sizeof answer); }));
    EXPECT_EQ(last_message(), "ERROR MESSAGE NUMBER WAS: 30");
}

// The directory and drive prompts act on the current directory.
class Directories : public menus_fixture::Menus {
  protected:
    void SetUp() override {
        Menus::SetUp();
        // Saved before the assertion below, because googletest runs TearDown even when SetUp
        // fails, and TearDown goes back to old_.
        old_ = std::filesystem::current_path();
        char pattern[] = "/tmp/gmXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::filesystem::create_directory(dir_ + "/Charts");
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // The current directory belongs to the whole process. It has to leave dir_ before the
        // deletion, or the next test would start in a directory that is gone.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
        Menus::TearDown();
    }
    std::string here() const { return std::filesystem::current_path().string(); }
    std::filesystem::path old_;
    std::string dir_;
};

TEST_F(Directories, ChangeToATypedDirectory) {
    // Pre-filled with the current directory; the typed name keeps its letter case.
    type_text("/Charts\r");
    // This prompt hands no text back, hence the null buffer of size 0; its effect is the new
    // current directory.
    EXPECT_EQ(One_line_menu(1, nullptr, 0), 0);
    EXPECT_EQ(here(), dir_ + "/Charts");
    // One backspace shortens the pre-filled path.
    type_text("\b\b\b\b\b\b\b\r");
    // The prompt now opens with dir_/Charts, and seven backspaces take off the seven characters of
    // "/Charts".
    EXPECT_EQ(One_line_menu(1, nullptr, 0), 0);
    EXPECT_EQ(here(), dir_);
}

TEST_F(Directories, MissingDirectoryGivesMessage1) {
    type_text("/NOWHERE\r\r");
    EXPECT_EQ(One_line_menu(1, nullptr, 0), -1);
    EXPECT_EQ(last_message(), "ERROR MESSAGE NUMBER WAS: 1");
    EXPECT_EQ(here(), dir_);
}

TEST_F(Directories, DrivePrompt) {
    type_text("\r"); // the pre-filled current drive
    EXPECT_EQ(One_line_menu(2, nullptr, 0), 0);
    EXPECT_EQ(here(), dir_);
    banner[0] = '\0';
    type_text("\b\bd:\x1b\r"); // Esc after editing still acts on the answer
    EXPECT_EQ(One_line_menu(2, nullptr, 0), -1);
    EXPECT_EQ(last_message(), "ERROR MESSAGE NUMBER WAS: 1");
    EXPECT_EQ(here(), dir_);
}

// ---- the file list ----

class File_list : public Directories {
  protected:
    void make(const std::string& name) { test_support::write_file(dir_ + "/" + name, "x"); }
    // Opens (or saves) with the given keys; the chosen name or "-" when none.
    // `then` is typed after the keys (the answer of the new-name prompt).
    std::string choose(int TYPE, int FUNCTION, std::initializer_list<int> keys,
                       const std::string& then = "") {
        for (int k : keys)
            type_codes({k});
        type_text(then);
        char name[LONGEST_FILE_NAME + 1];
        std::strcpy(name, "-");
        const auto before = screen();
        const int result = Show_file_name(TYPE, FUNCTION, name, sizeof name);
        EXPECT_EQ(screen(), before);
        // A cancelled or refused choice becomes "-", which keeps it apart from the empty name that
        // comes back with result 0 when nothing matches.
        return result == 0 ? std::string(name) : "-";
    }
};

// Byte order puts capitals before small letters: A.GIF, C.Gif, a_flower..., b.gif. The list opens
// on CANCEL, so n presses of Down reach the nth file. If .hidden.gif were listed it would sort
// first, and the first check would pick it.
TEST_F(File_list, MatchingFilesInByteOrder) {
    for (const char* n : {"b.gif", "A.GIF", "C.Gif", "notes.txt", ".hidden.gif", "chart.cht",
                          "a_flower_pattern_with_a_long_name.gif"})
        make(n);
    // If this were listed it would sort after b.gif, and End would land on it.
    std::filesystem::create_directory(dir_ + "/folder.gif");
    EXPECT_EQ(choose(10, 2, {DOWN, ENTER}), "A.GIF");
    EXPECT_EQ(choose(10, 2, {DOWN, DOWN, ENTER}), "C.Gif");
    EXPECT_EQ(choose(10, 2, {DOWN, DOWN, DOWN, ENTER}), "a_flower_pattern_with_a_long_name.gif");
    EXPECT_EQ(choose(10, 2, {END, ENTER}), "b.gif");
    EXPECT_EQ(choose(11, 2, {END, ENTER}), "chart.cht");
    EXPECT_EQ(choose(10, 2, {DOWN, ESC}), "-");
    EXPECT_EQ(choose(10, 2, {ENTER}), "-"); // CANCEL
}

TEST_F(File_list, LongNameThatDoesNotFitTheCallerIsRefused) {
    make("a_flower_pattern_with_a_long_name.gif");
    type_codes({DOWN, ENTER, ENTER});
    char name[13] = "-";
    EXPECT_EQ(Show_file_name(10, 2, name, sizeof name), -1);
    EXPECT_EQ(last_message(), "ERROR MESSAGE NUMBER WAS: 24");
}

TEST_F(File_list, NoMatchingFileListsOneEmptyRow) {
    // A result of 0 does not promise a name: the empty row returns 0 with an empty string. The
    // save list needs End, since Down stops at the new-name row first.
    EXPECT_EQ(choose(10, 2, {DOWN, ENTER}), "");
    EXPECT_EQ(choose(11, 1, {END, ENTER}), "");
}

std::string numbered(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "f%d.gif", k);
    return name;
}

// The list holds 50 rows in all. Opening spends one on CANCEL, 49 + 1 = 50; saving also has the
// new-name row, 48 + 2 = 50. One file more gives message 2 and no choice.
TEST_F(File_list, HowManyFilesTheListHolds) {
    struct Case {
        int FUNCTION, files;
        bool listed;
    };
    for (const Case& c :
         {Case{2, 49, true}, Case{2, 50, false}, Case{1, 48, true}, Case{1, 49, false}}) {
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            std::filesystem::remove_all(entry.path());
        for (int k = 0; k < c.files; ++k)
            make(numbered(100 + k));
        banner[0] = '\0';
        // Numbers from 100 up all have three digits here, so byte order equals numeric order and
        // End selects the file made last.
        const std::string last = numbered(100 + c.files - 1);
        EXPECT_EQ(choose(10, c.FUNCTION, {END, ENTER, ENTER}), c.listed ? last : "-") << c.files;
        EXPECT_EQ(last_message(), c.listed ? "" : "ERROR MESSAGE NUMBER WAS: 2") << c.files;
        // The second Enter is meant for the message; when the list opens normally it stays queued
        // and would reach the next case.
        platform_testing::reset_input();
    }
}

// A typed name comes back in capitals with the extension of its type and is also left in
// file_name; a name picked from the list keeps its case.
TEST_F(File_list, NewName) {
    make("old.cht");
    EXPECT_EQ(choose(11, 1, {DOWN, ENTER}, "flower\r"), "FLOWER.CHT");
    EXPECT_STREQ(file_name, "FLOWER.CHT");
    EXPECT_EQ(choose(10, 1, {DOWN, ENTER}, "pic\r"), "PIC.GIF");
    EXPECT_EQ(choose(11, 1, {DOWN, DOWN, ENTER}), "old.cht");
    // No name typed: message 3.
    EXPECT_EQ(choose(11, 1, {DOWN, ENTER}, "\r\r"), "-");
    EXPECT_EQ(last_message(), "ERROR MESSAGE NUMBER WAS: 3");
    // Esc at the name prompt.
    EXPECT_EQ(choose(11, 1, {DOWN, ENTER}, "abc\x1b"), "-");
}

} // namespace
