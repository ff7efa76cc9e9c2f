// Start-up error reports from startup.err, and the adapter choice.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing.h"
#include "shell/data_files.h"
#include "shell/initiali.h"

namespace {

namespace fs = std::filesystem;

// Each test runs in its own per-process directory, with exits turned into exceptions so that a
// fatal report does not end the test program.
class StartupError : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gifcht_startup_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        working_directory = dir_.string();
        // Taken from working_directory's text, so that must be assigned first; TearDown resets
        // both.
        files_here = working_directory.c_str();
        platform_testing::reset_input();
        platform_testing::catch_exits(true);
    }
    void TearDown() override {
        platform_testing::catch_exits(false);
        fs::remove_all(dir_);
        working_directory.clear();
        files_here = "";
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // report reads it.
    void write_pieces() { std::ofstream(dir_ / "startup.err") << "one$two$three$four$five$six$"; }
    // The console text of a report for error num.
    std::string report(int num, int graphics_num) {
        // The key is queued beforehand because the call leaves only by the exception, which
        // EXPECT_THROW swallows so the captured text can still be fetched.
        platform_testing::type_codes({' '});
        testing::internal::CaptureStdout();
        EXPECT_THROW(Start_up_error(num, graphics_num), platform_testing::Exit_called);
        return testing::internal::GetCapturedStdout();
    }
    fs::path dir_;
};

// The number picks the first piece. Numbers 0 and 1 are followed by pieces three and four, 5 by
// five and six; 0 has an empty first piece.
TEST_F(StartupError, EachReportHasItsPieces) {
    write_pieces();
    EXPECT_EQ(report(1, 0), "one \n three\n four");
    EXPECT_EQ(report(5, 0), "five \n five\n six");
    EXPECT_EQ(report(0, 0), " \n three\n four");
}

TEST_F(StartupError, ErrorThreeShowsTheGraphicsTextBetweenTwoCopiesOfPieceThree) {
    write_pieces();
    std::string out = report(3, -4);
    EXPECT_EQ(out.find("three "), 0u);
    EXPECT_NE(out.find("Graphics driver not supported"), std::string::npos);
    EXPECT_NE(out.find("\n three\n four"), std::string::npos);
}

// No write_pieces here: the absent startup.err is the case under test.
TEST_F(StartupError, MissingFileGivesTheTwoFixedMessagesOnOneLine) {
    EXPECT_EQ(report(1, 0),
              "COULD NOT FIND GRAPHICS ERROR FILEBIG TIME PROBLEM, PROGRAM WILL TERMINATE");
}

} // namespace
