// The recovery file: every way out of the program with unsaved changes writes the chart
// to $XDG_STATE_HOME/gifcht/recovered.cht first, byte for byte the chart file F3 would
// have saved, the previous one kept as recovered-1.cht; no way out without changes writes
// one. Start-up tells of a recovery file not yet opened, and the File menu opens it. Each case runs
// the program itself, headless, in a copy of the ready directory.
#include "files/recover.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

extern char** environ;

namespace fs = std::filesystem;
using test_support::read_file;

namespace {

// Two stitches placed: the chart differs from the empty one of start-up.
const std::string EDIT = "key Enter\nkey Right\nkey Right\nkey Enter\n";
// F3: saved as a chart file under a new name, REF.CHT.
const std::string SAVE = "key F3\nkey Down\nkey Enter\ntype ref\nkey Enter\n";
// The Info menu's new width, too wide: message 9 waits for its answer.
const std::string MESSAGE = "key Alt-I\nkey Down\nkey Enter\ntype 641\nkey Enter\n";

class Recovery : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = test_support::make_ready_dir("recover");
        state = dir + "/state";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    test_support::Run_result run(const std::string& script) {
        return test_support::run_program(dir, script, {{"XDG_STATE_HOME", state}});
    }
    // The chart file F3 writes after the same edit: what the recovery file must be.
    // With a picture, the screen as the edit left it too.
    std::string reference(test_support::Picture* edited = nullptr) {
        const std::string ref_dir = test_support::make_ready_dir("recover_ref");
        test_support::run_program(ref_dir, EDIT + "shot edited.png\n" + SAVE + "key F10\n",
                                  {{"XDG_STATE_HOME", ref_dir + "/state"}});
        if (edited != nullptr) {
            EXPECT_TRUE(test_support::read_png(ref_dir + "/edited.png", edited));
        }
        std::string bytes = read_file(ref_dir + "/REF.CHT");
        EXPECT_FALSE(fs::exists(ref_dir + "/state/gifcht/recovered.cht"))
            << "a saved chart needs no recovery";
        fs::remove_all(ref_dir);
        return bytes;
    }
    std::string recovered() const { return state + "/gifcht/recovered.cht"; }
    std::string dir, state;
};

struct Way_out {
    const char* name;
    std::string script; // after the edit
};

class Every_way_out : public Recovery, public ::testing::WithParamInterface<Way_out> {};

TEST_P(Every_way_out, WritesTheChartAsF3WouldHaveSavedIt) {
    const std::string want = reference();
    ASSERT_GT(want.size(), 100u);
    // What follows a way out would change the chart again, had the program gone on.
    const std::string after = GetParam().script.empty() ? "" : "key Right\nkey Enter\n";
    const test_support::Run_result r = run(EDIT + GetParam().script + after);
    EXPECT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(fs::exists(recovered())) << r.output;
    EXPECT_EQ(read_file(recovered()), want);
    EXPECT_FALSE(fs::exists(state + "/gifcht/recovered-1.cht"));
    // Nothing but the chart frame's start-up output reaches the console.
    const test_support::Run_result plain =
        test_support::run_program(test_support::make_ready_dir("recover_plain"), "key F10\n");
    EXPECT_EQ(r.output, plain.output);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, Every_way_out,
    ::testing::Values(Way_out{"F10", "key F10\n"},
                      Way_out{"QuitConfirmed",
                              "key Alt-F\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\n"
                              "key Down\nkey Enter\n"},
                      Way_out{"EscAtAMessage", MESSAGE + "key Esc\n"},
                      Way_out{"DelAtAMessage", MESSAGE + "key Del\n"},
                      Way_out{"RightButtonAtAMessage", MESSAGE + "mouse click right\n"},
                      // The end of the script: the way a closed window also takes.
                      Way_out{"ScriptEnd", ""}),
    [](const ::testing::TestParamInfo<Way_out>& info) { return std::string(info.param.name); });

TEST_F(Recovery, NoChangeOrAllSavedWritesNothing) {
    for (const std::string& script : {std::string("key F10\n"), EDIT + SAVE + "key F10\n",
                                      // Changed, and changed back by undo to what start-up showed.
                                      EDIT + "key 26\nkey 26\nkey F10\n"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(run(script).status, 0);
        EXPECT_FALSE(fs::exists(recovered()));
    }
}

TEST_F(Recovery, ThePreviousRecoveryIsKept) {
    ASSERT_EQ(run("key Enter\nkey F10\n").status, 0);
    const std::string first = read_file(recovered());
    ASSERT_FALSE(first.empty());
    // Start-up tells of the first recovery file; Enter answers it.
    ASSERT_EQ(run("key Enter\n" + EDIT + "key F10\n").status, 0);
    EXPECT_EQ(read_file(state + "/gifcht/recovered-1.cht"), first);
    EXPECT_NE(read_file(recovered()), first);
}

TEST_F(Recovery, OnAFullDiskBothEarlierOnesAreKeptAndTheUserIsTold) {
    ASSERT_EQ(run("key Enter\nkey F10\n").status, 0);
    ASSERT_EQ(run(EDIT + "key F10\n").status, 0);
    const std::string first = read_file(state + "/gifcht/recovered-1.cht");
    const std::string second = read_file(recovered());
    ASSERT_FALSE(first.empty());
    ASSERT_NE(first, second);
    // A file size limit below the recovery file's size (but above what the console shows):
    // its write fails as on a full disk.
    struct rlimit old_limit;
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    struct rlimit small = old_limit;
    small.rlim_cur = 1024;
    ASSERT_GT(second.size(), small.rlim_cur);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const test_support::Run_result r = run(EDIT + "key Right\nkey Enter\nkey F10\nkey Enter\n");
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(read_file(recovered()), second);
    EXPECT_EQ(read_file(state + "/gifcht/recovered-1.cht"), first);
    EXPECT_FALSE(fs::exists(state + "/gifcht/recovered-new.cht"));
    EXPECT_NE(r.output.find("gifcht: the unsaved chart could not be written to " + recovered()),
              std::string::npos)
        << r.output;
}

TEST_F(Recovery, ARecoveryFileThatCannotBeWrittenIsToldOnTheScreen) {
    // The state directory cannot be made: its parent is a plain file.
    test_support::write_file(dir + "/plain", "");
    const std::string blocked = dir + "/plain/state";
    const test_support::Run_result r = test_support::run_program(
        dir, EDIT + "key F10\nshot told.png\nkey Enter\n", {{"XDG_STATE_HOME", blocked}});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("could not be written to " + blocked +
                            "/gifcht/recovered.cht (not a directory)"),
              std::string::npos)
        << r.output;
    test_support::Picture told;
    ASSERT_TRUE(test_support::read_png(dir + "/told.png", &told));
    // The message box stands at the top left, black with its lines of text in white,
    // where the grid would show white cells.
    const int black = told.count(0x000000, 14, 32, 230, 72);
    EXPECT_GT(black, (230 - 14 + 1) * (72 - 32 + 1) * 6 / 10) << "no message box on the screen";
}

TEST_F(Recovery, ItsPlaceFollowsTheEnvironment) {
    const char* keep_state = std::getenv("XDG_STATE_HOME");
    const char* keep_home = std::getenv("HOME");
    const std::string saved_state = keep_state ? keep_state : "";
    const std::string saved_home = keep_home ? keep_home : "";
    setenv("HOME", "/home/knitter", 1);
    setenv("XDG_STATE_HOME", "/var/state", 1);
    EXPECT_EQ(Recovery_directory(), "/var/state/gifcht");
    // A relative XDG_STATE_HOME is ignored, as the base directory rules say.
    setenv("XDG_STATE_HOME", "state", 1);
    EXPECT_EQ(Recovery_directory(), "/home/knitter/.local/state/gifcht");
    unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(Recovery_directory(), "/home/knitter/.local/state/gifcht");
    unsetenv("HOME");
    EXPECT_EQ(Recovery_directory(), "");
    if (keep_home) setenv("HOME", saved_home.c_str(), 1);
    if (keep_state) setenv("XDG_STATE_HOME", saved_state.c_str(), 1);
}

// A signal ends the program at its next poll, with the recovery file written first. The
// edit comes by the idle rule, then the shot: a whole shot that shows the edit says that
// the edit is done. The cursor moves after it (no change to the chart) would keep the
// program running for most of an hour, so that the signal always finds it running.
class Signals : public Recovery, public ::testing::WithParamInterface<int> {
  protected:
    using Clock = std::chrono::steady_clock;
    // Bounds of a run that goes wrong, far beyond what a loaded machine needs.
    static constexpr std::chrono::seconds PATIENCE{300};

    // Whether the child has ended, without reaping it.
    static bool has_ended(pid_t pid) {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid;
    }
    // The screenshot once it is whole (the program opens the file before it writes it),
    // or nothing when the program ends or the time is up first.
    static std::optional<test_support::Picture> whole_shot(const std::string& path, pid_t pid) {
        const auto deadline = Clock::now() + PATIENCE;
        for (;;) {
            test_support::Picture p;
            if (test_support::read_png(path, &p)) return p;
            if (has_ended(pid) || Clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // The child's wait status once it has ended; SIGKILL first when it has not in time.
    static int ended_status(pid_t pid, bool* in_time) {
        const auto deadline = Clock::now() + PATIENCE;
        *in_time = true;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                *in_time = false;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status;
    }
};

TEST_P(Signals, EndTheProgramWithTheRecoveryWritten) {
    test_support::Picture edited_screen;
    const std::string want = reference(&edited_screen);
    ASSERT_EQ(edited_screen.width, 640);
    std::string script = EDIT + "shot edited.png\n";
    for (int k = 0; k < 20000; ++k)
        script += k % 2 ? "key Right\n" : "key Left\n";
    test_support::write_file(dir + "/test.script", script);
    const std::string program = std::string(GIFCHT_BINARY_DIR) + "/gifcht";
    std::vector<std::string> env_text = {"GIFCHT_VIDEO=headless", "GIFCHT_SCRIPT=test.script",
                                         "GIFCHT_SCRIPT_IDLE=20000000", "XDG_STATE_HOME=" + state,
                                         "HOME=" + dir};
    std::vector<char*> env;
    for (std::string& e : env_text)
        env.push_back(e.data());
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, (dir + "/output.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);

    const std::optional<test_support::Picture> shot = whole_shot(dir + "/edited.png", pid);
    // The grid as the same edit left it in the reference run (the status line below it
    // names the directory, which differs).
    const bool edited = shot && shot->width == 640 && shot->height == 350 &&
                        shot->same_region(edited_screen, 0, 0, 639, 334);
    const bool running = !has_ended(pid);
    ::kill(pid, edited && running ? GetParam() : SIGKILL);
    bool in_time = false;
    const int status = ended_status(pid, &in_time);
    ASSERT_TRUE(shot) << "no whole screenshot: the program never reached its edit\n"
                      << read_file(dir + "/output.txt");
    ASSERT_TRUE(edited) << "the screenshot does not show the edit";
    ASSERT_TRUE(running) << "the program ended before the signal";
    ASSERT_TRUE(in_time) << "the signal did not end the program";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir + "/output.txt");
    ASSERT_TRUE(fs::exists(recovered()));
    EXPECT_EQ(read_file(recovered()), want);
}

INSTANTIATE_TEST_SUITE_P(Recovery, Signals, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM  ? "SIGTERM"
                                                : info.param == SIGHUP ? "SIGHUP"
                                                                       : "SIGINT");
                         });

// The File menu's item 9, "OPEN THE RECOVERED CHART".
const std::string OPEN_RECOVERED = "key Alt-F\nkey Up\nkey Up\nkey Enter\n";

bool same_screen(const std::string& a, const std::string& b) {
    test_support::Picture pa, pb;
    return test_support::read_png(a, &pa) && test_support::read_png(b, &pb) && pa.rgb == pb.rgb;
}

// A recovery file not yet opened is told of once at start-up; the File menu opens it as
// F2 would, untitled (F3 then asks for a name and writes the same bytes); once opened,
// start-up says nothing more, until a new one is written.
TEST_F(Recovery, IsToldOfAtStartUpAndOpenedFromTheFileMenu) {
    ASSERT_EQ(run("shot fresh.png\n").status, 0);
    ASSERT_EQ(run(EDIT + "key F10\n").status, 0);
    const std::string recovered = read_file(state + "/gifcht/recovered.cht");
    ASSERT_FALSE(recovered.empty());
    const auto second = run("shot told.png\nkey Enter\nshot after.png\n" + OPEN_RECOVERED +
                            "shot opened.png\n" + SAVE);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_FALSE(same_screen(dir + "/told.png", dir + "/fresh.png")) << "nothing was told";
    EXPECT_TRUE(same_screen(dir + "/after.png", dir + "/fresh.png"));
    EXPECT_EQ(read_file(dir + "/REF.CHT"), recovered);
    // Untitled: the status line is the one of the start, with no file name.
    test_support::Picture opened, fresh;
    ASSERT_TRUE(test_support::read_png(dir + "/opened.png", &opened));
    ASSERT_TRUE(test_support::read_png(dir + "/fresh.png", &fresh));
    EXPECT_TRUE(opened.same_region(fresh, 0, 340, 639, 349));
    EXPECT_FALSE(opened.same_region(fresh, 0, 20, 639, 330)) << "the chart is not shown";

    // Opened once: the next start says nothing.
    ASSERT_EQ(run("shot third.png\n").status, 0);
    EXPECT_TRUE(same_screen(dir + "/third.png", dir + "/fresh.png"));
    // A new recovery file is told of again.
    ASSERT_EQ(run(EDIT + "key F10\n").status, 0);
    ASSERT_EQ(run("shot fourth.png\nkey Enter\n").status, 0);
    EXPECT_FALSE(same_screen(dir + "/fourth.png", dir + "/fresh.png"));
}

// Opened with F2 in its own directory, the recovery file counts as opened too.
TEST_F(Recovery, OpenedWithF2ItIsNotToldOfAgain) {
    ASSERT_EQ(run("shot fresh.png\n").status, 0);
    ASSERT_EQ(run(EDIT + "key F10\n").status, 0);
    const auto opened =
        test_support::run_program(state + "/gifcht", "key Enter\nkey F2\nkey Down\nkey Enter\n",
                                  {{"XDG_STATE_HOME", state}, {"GIFCHT_HOME", dir}});
    ASSERT_EQ(opened.status, 0) << opened.output;
    ASSERT_EQ(run("shot next.png\n").status, 0);
    EXPECT_TRUE(same_screen(dir + "/next.png", dir + "/fresh.png"));
}

// With no recovery file the item says so; nothing changes.
TEST_F(Recovery, TheMenuItemWithoutARecoveryFileGivesAMessage) {
    const auto r = run("shot before.png\n" + OPEN_RECOVERED + "shot message.png\nkey Enter\n" +
                       "shot after.png\n");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(same_screen(dir + "/message.png", dir + "/before.png"));
    EXPECT_TRUE(same_screen(dir + "/after.png", dir + "/before.png"));
    EXPECT_FALSE(fs::exists(state + "/gifcht/recovered.cht"));
}

} // namespace
