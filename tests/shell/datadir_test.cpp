// Where the data files and the settings file are found: GIFCHT_HOME, the start-up
// directory when it holds the data files, else the installed data directory with the
// settings in the user's configuration directory.
#include "shell/datadir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A scratch tree: an installed prefix (bin/ beside share/gifcht/), a ready directory and
// an empty directory.
struct Tree {
    fs::path top = fs::temp_directory_path() / ("datadir_test_" + std::to_string(::getpid()));
    Tree() {
        fs::remove_all(top);
        fs::create_directories(top / "usr/bin");
        fs::create_directories(top / "usr/share/gifcht");
        fs::create_directories(top / "ready");
        fs::create_directories(top / "empty");
        fs::create_directories(top / "plain/bin");
        std::ofstream(top / "ready/error.msg") << "x";
    }
    ~Tree() { fs::remove_all(top); }
    std::string at(const char* p) const { return (top / p).string(); }
};

struct Case {
    const char* what;
    const char* home;
    const char* start;
    const char* program;
    const char* xdg;
    const char* user;
    const char* data;     // expected, relative to the tree
    const char* settings; // expected, relative to the tree
    bool installed;
};

const Case CASES[] = {
    {"GIFCHT_HOME wins over an installed program", "empty", "empty", "usr/bin", "cfg", "u", "empty",
     "empty", false},
    {"a start-up directory with data files is used", "", "ready", "usr/bin", "cfg", "u", "ready",
     "ready", false},
    {"installed: data beside bin, settings in XDG_CONFIG_HOME", "", "empty", "usr/bin", "cfg", "u",
     "usr/share/gifcht", "cfg/gifcht", true},
    {"installed: without XDG_CONFIG_HOME, ~/.config", "", "empty", "usr/bin", "", "u",
     "usr/share/gifcht", "u/.config/gifcht", true},
    {"installed: a relative XDG_CONFIG_HOME is not used", "", "empty", "usr/bin", "rel", "u",
     "usr/share/gifcht", "u/.config/gifcht", true},
    {"not installed and no data files: the start-up directory", "", "empty", "plain/bin", "cfg",
     "u", "empty", "empty", false},
};

class Data_places_case : public testing::TestWithParam<Case> {};

TEST_P(Data_places_case, ChoosesTheDirectories) {
    const Case& c = GetParam();
    Tree tree;
    auto in_tree = [&](const char* p) { return *p ? tree.at(p) : std::string(); };
    std::string xdg = c.xdg;
    if (xdg == "cfg") xdg = tree.at("cfg"); // absolute; "rel" stays relative
    const Data_places places = find_data_places(
        {in_tree(c.home), tree.at(c.start), tree.at(c.program), xdg, in_tree(c.user)});
    EXPECT_EQ(fs::path(places.data), fs::path(tree.at(c.data))) << c.what;
    EXPECT_EQ(fs::path(places.settings), fs::path(tree.at(c.settings))) << c.what;
    EXPECT_EQ(places.installed, c.installed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Data_places_case, testing::ValuesIn(CASES));

} // namespace
