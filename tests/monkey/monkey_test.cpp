// Scripts that random runs of the whole program found to crash it, hang it or make a
// sanitizer report, cut down to the keys that matter. Each must end normally, quietly
// and with what it leaves on disk intact.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string script_text(const std::string& name) {
    return test_support::read_file(std::string(GIFCHT_SOURCE_DIR) + "/tests/scripts/" + name);
}

// What a sanitizer writes when it finds something.
bool has_sanitizer_report(const std::string& output) {
    for (const char* mark : {"Sanitizer", "runtime error:", "==ERROR"})
        if (output.find(mark) != std::string::npos) return true;
    return false;
}

struct Monkey_run {
    std::string dir;
    test_support::Run_result result;
};

// Runs the script in a fresh copy of the ready directory; the sanitizers stop at the
// first report so that it cannot scroll past.
Monkey_run run_script(const std::string& name, std::map<std::string, std::string> env = {}) {
    Monkey_run run;
    run.dir = test_support::make_ready_dir("monkey");
    env.emplace("GIFCHT_SCRIPT_IDLE", "3000");
    env.emplace("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1");
    env.emplace("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1");
    run.result = test_support::run_program(run.dir, script_text(name), env);
    return run;
}

void expect_clean_end(const Monkey_run& run) {
    EXPECT_EQ(run.result.status, 0) << run.result.output;
    EXPECT_FALSE(has_sanitizer_report(run.result.output)) << run.result.output;
}

// The number of entries in dir (0 when it does not exist).
int files_in(const fs::path& dir) {
    std::error_code ec;
    int n = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        ++n;
    return n;
}

TEST(Monkey, PrintImageTooBigForAGifIsRefused) {
    const Monkey_run run = run_script("monkey_huge_print_image.script");
    expect_clean_end(run);
    EXPECT_EQ(files_in(fs::path(run.dir) / "CHTPRT"), 0) << "no print image may be written";
    // The run got past the message to its last line.
    EXPECT_TRUE(fs::exists(fs::path(run.dir) / "huge_after.png"));
}

#if defined(__SANITIZE_ADDRESS__)
// Memory that nothing points to any more: the leak the check below must find.
__attribute__((noinline)) void lose_memory() {
    volatile char* lost = static_cast<char*>(std::malloc(64));
    lost[0] = 1;
    lost = nullptr;
}

// The sanitizer runs check for leaks too: a process that loses memory ends with the
// leak checker's report and a failing status, under the options the tests run with.
TEST(Sanitizers, LeakCheckingIsOn) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(2); // the child's report is expected; keep it out of the test's output
        lose_memory();
        std::exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0) << "a leak went unreported: is detect_leaks=0 set?";
}
#endif

} // namespace
