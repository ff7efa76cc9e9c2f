// The careful save, from the outside: what is in the directory afterwards, what the
// target holds, its mode, owner, inode and links. The cases about permissions run as an
// unprivileged user in a child process where the machine allows it.
#include "fileio/safe_write.h"

#include "fault_calls.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/file.h>
#include <vector>

#include "support/test_support.h"

// ---- faults made to order ----
// The writer's system calls pass through these (the writer is built against them for
// this test, tests/fileio/fault_calls.h). Armed, they fail a write into one file
// (by inode) once so many bytes are in it, fail a reservation, or kill the process at the
// n-th call of any of them.
namespace faults {
// The match is by inode, taken from fstat on the descriptor being written, so writes into a
// temporary file or a copy of the same content are not hit. It is consulted only while full_after
// is 0 or more.
ino_t full_inode = 0;         // writes into this file fail with ENOSPC once past...
// A budget that counts down as writes go through. With 3000 and one write of 20000 bytes, the
// write is cut to 3000 and the budget becomes 0; the next write gets ENOSPC and sets it to -1, so
// later writes succeed.
long long full_after = -1;    // ...this many bytes in all (-1: never)
bool fallocate_fails = false; // reservations fail with ENOSPC
// The count runs over all the wrapped calls together, whatever their names, so stepping this
// number from 1 upwards visits one point of the save after another.
long kill_at = 0;             // the call (1, 2, ...) to die at; 0: never
const char* kill_in = "";     // or the first call of this name
long calls = 0;

// Runs first in each wrapper, so the process dies before the real call is made: a kill at "rename"
// leaves everything done up to then, but not the rename. SIGKILL cannot be caught, so no
// destructor or exit handler tidies up.
void dies_now(const char* name) {
    // The test of kill_at comes first, so calls advances only while a count is armed. A child
    // forked from an unarmed process therefore starts counting at 0.
    if (kill_at > 0 && ++calls == kill_at) ::raise(SIGKILL);
    if (std::strcmp(kill_in, name) == 0) ::raise(SIGKILL);
}
// The fixture calls this before and after its cases. The kill tests arm their faults only in a
// forked child, which has its own copy of these variables, so the parent has nothing to undo.
void reset() {
    full_inode = 0;
    full_after = -1;
    fallocate_fails = false;
    kill_at = 0;
    kill_in = "";
    calls = 0;
}
} // namespace faults

namespace fileio::sys {

// Shows the writer two things a real disk does: a short write, which it must continue from where
// it stopped, and then a refusal.
ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at) {
    faults::dies_now("pwrite");
    struct stat st;
    // Unarmed, the first condition ends the test and no extra fstat is made.
    if (faults::full_after >= 0 && ::fstat(fd, &st) == 0 && st.st_ino == faults::full_inode) {
        // The refusal comes once only. This lets a test see the old content being put back into
        // the very file whose write has just failed.
        if (faults::full_after == 0) {
            faults::full_after = -1; // the disk has room again once it has said no
            errno = ENOSPC;
            return -1;
        }
        // The budget is above 0 here, so the cast to an unsigned type keeps its value. A write
        // that fits the budget passes uncut.
        n = std::min<size_t>(n, static_cast<size_t>(faults::full_after));
        faults::full_after -= static_cast<long long>(n);
    }
    return ::pwrite(fd, bytes, n, at);
}
int fallocate(int fd, int mode, off_t at, off_t n) {
    faults::dies_now("fallocate");
    // Unlike the refused write, this refusal repeats at each call until reset.
    if (faults::fallocate_fails) {
        errno = ENOSPC;
        return -1;
    }
    return ::fallocate(fd, mode, at, n);
}
int ftruncate(int fd, off_t n) {
    faults::dies_now("ftruncate");
    return ::ftruncate(fd, n);
}
int fsync(int fd) {
    faults::dies_now("fsync");
    return ::fsync(fd);
}
int linkat(int a, const char* from, int b, const char* to, int flags) {
    faults::dies_now("linkat");
    return ::linkat(a, from, b, to, flags);
}
int link(const char* from, const char* to) {
    faults::dies_now("link");
    return ::link(from, to);
}
int unlink(const char* path) {
    faults::dies_now("unlink");
    return ::unlink(path);
}
int rename(const char* from, const char* to) {
    faults::dies_now("rename");
    return std::rename(from, to);
}
int fchmod(int fd, mode_t mode) {
    faults::dies_now("fchmod");
    return ::fchmod(fd, mode);
}
} // namespace fileio::sys

namespace fs = std::filesystem;
using fileio::Safe_file;
using fileio::Save_error;
using fileio::Save_error_code;
using fileio::Save_options;
using fileio::write_file_safely;

namespace {

constexpr uid_t NOBODY = 65534;
// An exit status that must differ from the numbers the checks return (0 to 3) and from the 100 and
// up that stand for a death by signal.
constexpr int SKIPPED = 77;

// Sorted because a directory is read in no fixed order, and complete apart from "." and "..",
// hidden names included. Comparing the whole list therefore also catches a temporary file left
// behind.
std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> n;
    for (const auto& e : fs::directory_iterator(dir))
        n.push_back(e.path().filename());
    std::sort(n.begin(), n.end());
    return n;
}

// Follows symbolic links. A failed stat is recorded as a test failure but does not stop the case;
// the caller then gets a struct of zeros.
struct stat stat_of(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs check in a child process as an unprivileged user (nobody when the tests run as
// root, the user himself otherwise). The child's exit status: 0 passed, SKIPPED when it
// could not give up its privileges, anything else the failed check's number.
int as_unprivileged(const std::function<int()>& check) {
    // The child works on a copy of the parent's memory, so whatever check changes there is lost,
    // and the exit status is the only answer that comes back. It leaves by _exit, which neither
    // runs the test program's exit handlers nor flushes its copied output buffers a second time.
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::geteuid() == 0) {
            // The order matters: once setuid has given up root, the process may no longer change
            // its groups or its group id. Supplementary groups go too, or the child could still
            // reach files through one of root's groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)
                ::_exit(SKIPPED);
        }
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 109, so a crash cannot pass for a check's own number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A macro and not a function because GTEST_SKIP returns from the function it stands in. Here that
// is the test itself, so the checks after the macro do not run when the child was skipped.
#define RUN_UNPRIVILEGED(check)                                                                    \
    do {                                                                                           \
        int status_ = as_unprivileged(check);                                                      \
        if (status_ == SKIPPED) GTEST_SKIP() << "cannot run as an unprivileged user here";         \
        EXPECT_EQ(status_, 0) << "the check that failed in the child";                             \
    } while (0)

// Each case runs with the unnamed temporary file and with the named fallback.
class Safe_write : public ::testing::TestWithParam<bool> {
  protected:
    std::string dir, state;
    // The variable set at the end is inherited by the children the cases fork, so the unprivileged
    // user there uses the same state directory.
    void SetUp() override {
        faults::reset();
        dir = test_support::make_temp_dir("safe_write");
        // The unprivileged cases need to reach and, where they say so, write the directory,
        // and to keep copies in a state directory of their own.
        fs::permissions(dir, fs::perms::all);
        state = test_support::make_temp_dir("safe_write_state");
        fs::permissions(state, fs::perms::all);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    // The permissions are opened again first, since some cases close the directory or make it
    // sticky. The calls with an error_code do not throw, so trouble in tidying up does not hide
    // the result of the case.
    void TearDown() override {
        faults::reset();
        std::error_code ignored;
        fs::permissions(dir, fs::perms::all, ignored);
        fs::remove_all(dir, ignored);
        fs::remove_all(state, ignored);
    }
    Save_options options() const { return Save_options{GetParam()}; }
    std::string at(const std::string& name) const { return dir + "/" + name; }
    // An empty result means success, so the cases read ASSERT_FALSE(save(...)) where the save must
    // go through.
    std::optional<Save_error> save(const std::string& name, const std::string& text) {
        return write_file_safely(at(name), text, options());
    }
};

// Each TEST_P below is thus run twice, with GetParam() true and then false, and the suffix in the
// test's name tells which one failed.
INSTANTIATE_TEST_SUITE_P(Temporaries, Safe_write, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "unnamed" : "named"; });

TEST_P(Safe_write, MakesANewFileWithTheModeANewFileGets) {
    // The mask belongs to the whole process and decides the mode of a new file: 0666 without the
    // bits of 022 is 0644. It is put back before the first assertion, so a failing case cannot
    // leave it changed for the next.
    mode_t mask = ::umask(022);
    auto error = save("NEW.CHT", "new content");
    ::umask(mask);
    ASSERT_FALSE(error) << error->text;
    EXPECT_EQ(test_support::read_file(at("NEW.CHT")), "new content");
    EXPECT_EQ(stat_of(at("NEW.CHT")).st_mode & 07777, 0644u);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"NEW.CHT"});
}

TEST_P(Safe_write, ReplacesAnOldFileAndLeavesNothingElse) {
    // The old text is the longer one on purpose: were it overwritten without being cut, its tail
    // would still follow "new".
    test_support::write_file(at("CHART.CHT"), "the old chart, longer than the new one");
    auto error = save("CHART.CHT", "new");
    ASSERT_FALSE(error) << error->text;
    EXPECT_EQ(test_support::read_file(at("CHART.CHT")), "new");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"CHART.CHT"});
}

TEST_P(Safe_write, StreamsThroughTheFileAndItsWriteFunction) {
    test_support::write_file(at("BIG.GIF"), "old");
    auto opened = Safe_file::open(at("BIG.GIF"), options());
    ASSERT_TRUE(std::holds_alternative<Safe_file>(opened));
    Safe_file file = std::move(std::get<Safe_file>(opened));
    std::string expected;
    // Even rows go through the FILE, odd ones through write, so the content comes out right only
    // if both keep one common order. The rows make 60 + 630 + 7200 + 9000 = 16890 bytes.
    for (int k = 0; k < 2000; ++k) {
        std::string line = "row " + std::to_string(k) + "\n";
        if (k % 2 == 0)
            std::fputs(line.c_str(), file.file());
        else
            EXPECT_TRUE(file.write(line));
        expected += line;
    }
    // Until the commit, the old file is what is there.
    EXPECT_EQ(test_support::read_file(at("BIG.GIF")), "old");
    auto error = file.commit();
    ASSERT_FALSE(error) << error->text;
    EXPECT_EQ(test_support::read_file(at("BIG.GIF")), expected);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"BIG.GIF"});
    // The first commit has used up the temporary file, so a repeated one is expected to report an
    // error and not a second success.
    EXPECT_TRUE(file.commit()) << "a second commit has nothing to put in place";
}

TEST_P(Safe_write, WithoutACommitTheOldFileStaysAndNothingIsLeft) {
    test_support::write_file(at("CHART.CHT"), "the old chart");
    {
        // The object lives only in this inner block. Its destructor, run at the closing brace
        // without a commit, has to do the cleaning that the checks after the block look for.
        auto opened = Safe_file::open(at("CHART.CHT"), options());
        ASSERT_TRUE(std::holds_alternative<Safe_file>(opened));
        std::get<Safe_file>(opened).write(std::string(100000, 'x'));
        // Pushes out what the stream still buffers, so a temporary file with real content is being
        // abandoned.
        std::fflush(std::get<Safe_file>(opened).file());
        // The named fallback's temporary file is beside the target, the unnamed one nowhere.
        EXPECT_EQ(names_in(dir).size(), GetParam() ? 1u : 2u);
    }
    EXPECT_EQ(test_support::read_file(at("CHART.CHT")), "the old chart");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"CHART.CHT"});
}

TEST_P(Safe_write, KeepsThePermissionBits) {
    // All four modes let the owner write; without that bit an ordinary user's save would be
    // refused, as ARefusedTargetIsLeftAlone expects. The mask 07777 drops the file type but keeps
    // the set-id and sticky bits in the comparison.
    for (mode_t mode : {0640u, 0600u, 0755u, 0604u}) {
        SCOPED_TRACE(mode);
        test_support::write_file(at("CHART.CHT"), "old");
        ASSERT_EQ(::chmod(at("CHART.CHT").c_str(), mode), 0);
        auto error = save("CHART.CHT", "new");
        ASSERT_FALSE(error) << error->text;
        EXPECT_EQ(stat_of(at("CHART.CHT")).st_mode & 07777, mode);
        EXPECT_EQ(test_support::read_file(at("CHART.CHT")), "new");
    }
}

TEST_P(Safe_write, KeepsOwnerAndGroupWhereAllowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    test_support::write_file(at("THEIRS.CHT"), "old");
    ASSERT_EQ(::chown(at("THEIRS.CHT").c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(::chmod(at("THEIRS.CHT").c_str(), 0640), 0);
    auto error = save("THEIRS.CHT", "new");
    ASSERT_FALSE(error) << error->text;
    struct stat st = stat_of(at("THEIRS.CHT"));
    // A file newly made by root belongs to root, so these ids show that the owner and group were
    // carried over to what now stands under the name.
    EXPECT_EQ(st.st_uid, NOBODY);
    EXPECT_EQ(st.st_gid, NOBODY);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_P(Safe_write, ARefusedTargetIsLeftAlone) {
    // A file of his own without write permission, and a file of another user in a
    // directory everybody may write: an ordinary write is refused, and so is the save.
    const bool root = ::geteuid() == 0;
    test_support::write_file(at("READONLY.CHT"), "read only");
    ::chmod(at("READONLY.CHT").c_str(), 0444);
    if (root) {
        // The child will own this file, so the missing write bit is the only ground for a refusal.
        // The directory is open to everybody, so a plain rename over the file would succeed: the
        // writer has to look at the target's own permissions.
        ASSERT_EQ(::chown(at("READONLY.CHT").c_str(), NOBODY, NOBODY), 0);
        test_support::write_file(at("ROOTS.CHT"), "not yours");
    }
    const bool unnamed = GetParam();
    RUN_UNPRIVILEGED([&] {
        Save_options opts{unnamed};
        auto error = write_file_safely(at("READONLY.CHT"), "new", opts);
        if (!error || error->code != Save_error_code::not_permitted) return 1;
        if (root) {
            auto theirs = write_file_safely(at("ROOTS.CHT"), "new", opts);
            if (!theirs || theirs->code != Save_error_code::not_permitted) return 2;
        }
        return 0;
    });
    EXPECT_EQ(test_support::read_file(at("READONLY.CHT")), "read only");
    if (root) {
        EXPECT_EQ(test_support::read_file(at("ROOTS.CHT")), "not yours");
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"READONLY.CHT", "ROOTS.CHT"}));
        // Root may write any file, as the system lets him; the mode stays.
        ASSERT_FALSE(save("READONLY.CHT", "by root"));
        EXPECT_EQ(test_support::read_file(at("READONLY.CHT")), "by root");
        EXPECT_EQ(stat_of(at("READONLY.CHT")).st_mode & 07777, 0444u);
        EXPECT_EQ(stat_of(at("READONLY.CHT")).st_uid, NOBODY);
    }
}

TEST_P(Safe_write, AFileInADirectoryWithoutWritePermissionIsWrittenInPlace) {
    // The directory is closed to the user but the file is his to write: the save goes
    // through, from a temporary file elsewhere. A new file there is refused.
    test_support::write_file(at("OPEN.CHT"), "old content");
    ::chmod(at("OPEN.CHT").c_str(), 0666);
    // This is mode 0755. The child, neither the owner nor in the group, may list and enter the
    // directory but not create, rename or remove names in it.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const bool unnamed = GetParam();
    // A rename would bring the temporary file's inode under this name. The same number afterwards
    // means that the file itself was written.
    ino_t inode = stat_of(at("OPEN.CHT")).st_ino;
    RUN_UNPRIVILEGED([&] {
        // When the tests do not run as root, the child is the same user who made the directory and
        // can still write in it, so the case would prove nothing.
        if (::access(dir.c_str(), W_OK) == 0) return SKIPPED; // the directory is still his
        Save_options opts{unnamed};
        if (write_file_safely(at("OPEN.CHT"), "new", opts)) return 1;
        auto error = write_file_safely(at("NEW.CHT"), "new", opts);
        if (!error || error->code != Save_error_code::not_permitted) return 2;
        return 0;
    });
    EXPECT_EQ(test_support::read_file(at("OPEN.CHT")), "new");
    EXPECT_EQ(stat_of(at("OPEN.CHT")).st_ino, inode);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"OPEN.CHT"});
}

TEST_P(Safe_write, AnotherUsersFileInAStickyDirectoryIsWrittenInPlace) {
    // Everybody may write the file, but only its owner may replace it there (as in /tmp):
    // the save writes into it, as a plain write would, and it stays its owner's.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make another user's file here";
    test_support::write_file(at("SHARED.CHT"), "the old content");
    ::chmod(at("SHARED.CHT").c_str(), 0666);
    // With the sticky bit, a name can be replaced or removed only by the owner of the file, the
    // owner of the directory or root. The child is none of these, although the directory's mode
    // lets it create files.
    fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
    const ino_t inode = stat_of(at("SHARED.CHT")).st_ino;
    const bool unnamed = GetParam();
    RUN_UNPRIVILEGED([&] {
        auto error = write_file_safely(at("SHARED.CHT"), "new", Save_options{unnamed});
        return error ? 1 : 0;
    });
    EXPECT_EQ(test_support::read_file(at("SHARED.CHT")), "new");
    struct stat st = stat_of(at("SHARED.CHT"));
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"SHARED.CHT"});
}

TEST_P(Safe_write, FollowsSymbolicLinksAndReplacesTheirTarget) {
    fs::create_directory(at("charts"));
    test_support::write_file(at("charts/REAL.CHT"), "old");
    fs::create_symlink("charts/REAL.CHT", at("LINK.CHT"));      // relative to its directory
    fs::create_symlink(at("LINK.CHT"), at("LINK2.CHT"));        // a chain, absolute
    fs::create_symlink("charts/LATER.CHT", at("DANGLING.CHT")); // to a file not yet made

    auto opened = Safe_file::open(at("LINK2.CHT"), options());
    ASSERT_TRUE(std::holds_alternative<Safe_file>(opened));
    // Both sides are made canonical because the temporary directory may itself be reached through
    // a symbolic link, and then equal files would have different spellings.
    EXPECT_EQ(fs::canonical(std::get<Safe_file>(opened).target()),
              fs::canonical(at("charts/REAL.CHT")));
    std::get<Safe_file>(opened).write(std::string_view("new"));
    ASSERT_FALSE(std::get<Safe_file>(opened).commit());
    EXPECT_TRUE(fs::is_symlink(at("LINK.CHT")));
    EXPECT_TRUE(fs::is_symlink(at("LINK2.CHT")));
    EXPECT_EQ(test_support::read_file(at("charts/REAL.CHT")), "new");

    // The link must stay a link and the missing file must appear where it points. A save that
    // renamed over DANGLING.CHT would destroy the link and leave LATER.CHT unmade.
    ASSERT_FALSE(save("DANGLING.CHT", "made"));
    EXPECT_TRUE(fs::is_symlink(at("DANGLING.CHT")));
    EXPECT_EQ(test_support::read_file(at("charts/LATER.CHT")), "made");
    EXPECT_EQ(names_in(at("charts")), (std::vector<std::string>{"LATER.CHT", "REAL.CHT"}));

    fs::create_symlink("LOOP2", at("LOOP1"));
    fs::create_symlink("LOOP1", at("LOOP2"));
    // Each link leads to the other, so following them never ends at a file. The save has to give
    // up with an error; which one is left open here.
    EXPECT_TRUE(save("LOOP1", "x"));
}

TEST_P(Safe_write, AFileWithOtherHardLinksIsOverwrittenInPlace) {
    test_support::write_file(at("A.CHT"), "the old content, longer than the new");
    ASSERT_EQ(::link(at("A.CHT").c_str(), at("B.CHT").c_str()), 0);
    ::chmod(at("A.CHT").c_str(), 0640);
    // A rename would give A.CHT a new inode and leave B.CHT with the old content. The unchanged
    // inode, the link count of 2 and the new text read through B.CHT together rule that out.
    ino_t inode = stat_of(at("A.CHT")).st_ino;
    auto error = save("A.CHT", "new");
    ASSERT_FALSE(error) << error->text;
    struct stat st = stat_of(at("A.CHT"));
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(test_support::read_file(at("B.CHT")), "new");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"A.CHT", "B.CHT"}));
}

TEST_P(Safe_write, NamesUpToTheLongestTheSystemAllows) {
    // Linux file systems commonly allow 255 bytes in a name. A temporary name made by adding a
    // suffix to the target's would already be too long for the last lengths, so it must not grow
    // with the target's name.
    for (int length : {1, 200, 253, 254, 255}) {
        SCOPED_TRACE(length);
        std::string name(static_cast<std::size_t>(length), 'c');
        test_support::write_file(at(name), "old");
        auto error = save(name, "new");
        ASSERT_FALSE(error) << error->text;
        EXPECT_EQ(test_support::read_file(at(name)), "new");
        fs::remove(at(name));
    }
    EXPECT_TRUE(names_in(dir).empty());
}

TEST_P(Safe_write, OldLeftoversBesideTheTargetDoNotStopASave) {
    test_support::write_file(at("CHART.CHT"), "old");
    for (int k = 0; k < 150; ++k)
        test_support::write_file(at("CHART.CHT.~" + std::to_string(k)), "left over");
    ASSERT_FALSE(save("CHART.CHT", "new"));
    EXPECT_EQ(test_support::read_file(at("CHART.CHT")), "new");
    // The 150 leftovers and the chart itself: names of this form are neither reused nor removed.
    EXPECT_EQ(names_in(dir).size(), 151u);
}

TEST_P(Safe_write, AFailedWriteKeepsTheOldFile) {
    test_support::write_file(at("CHART.CHT"), "the old chart");
    struct rlimit old_limit;
    ::getrlimit(RLIMIT_FSIZE, &old_limit);
    // Only the soft limit is lowered. The hard one stays as it was, so the old limit can be set
    // again without privileges.
    struct rlimit small = old_limit;
    small.rlim_cur = 4000;
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error, which is what the save is to report. The limit is lifted again
    // before the assertions, which may have to write to a log file.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto error = save("CHART.CHT", std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, Save_error_code::write_failed);
    EXPECT_FALSE(error->text.empty());
    EXPECT_EQ(test_support::read_file(at("CHART.CHT")), "the old chart");
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"CHART.CHT"});
}

TEST_P(Safe_write, NamesThatCannotBeSaved) {
    fs::create_directory(at("ADIR.GIF"));
    ::mkfifo(at("FIFO").c_str(), 0644);
    // The FIFO has no reader, and an ordinary open for writing would wait for one, so the kind of
    // target must be found out before that. The name with a slash at its end is the same directory
    // as the first one.
    struct Case {
        std::string path;
        Save_error_code code;
    } cases[] = {
        {at("ADIR.GIF"), Save_error_code::not_a_file},
        {at("FIFO"), Save_error_code::not_a_file},
        {at("ADIR.GIF") + "/", Save_error_code::not_a_file},
        {at("NODIR/CHART.GIF"), Save_error_code::cannot_create},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto error = write_file_safely(c.path, "x", options());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
        EXPECT_FALSE(error->text.empty());
    }
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"ADIR.GIF", "FIFO"}));
    EXPECT_TRUE(names_in(at("ADIR.GIF")).empty());
}

TEST(Safe_write_kill, AKillDuringTheSaveLeavesNothingBehind) {
    std::string dir = test_support::make_temp_dir("safe_write_kill");
    test_support::write_file(dir + "/CHART.CHT", "the old chart");
    pid_t pid = ::fork();
    if (pid == 0) {
        auto opened = Safe_file::open(dir + "/CHART.CHT");
        if (!std::holds_alternative<Safe_file>(opened)) ::_exit(1);
        Safe_file& file = std::get<Safe_file>(opened);
        // An empty temporary name is how an unnamed file is recognised. With a named one the kill
        // would leave it in the directory, and the check below could not hold.
        if (!file.temporary_name().empty()) ::_exit(SKIPPED); // no unnamed files here
        file.write(std::string(1 << 20, 'x'));
        // The data must have left the stream before the kill. The system then frees an unnamed
        // file when the dead process's last descriptor to it closes, with no help from the
        // program.
        std::fflush(file.file());
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == SKIPPED)
        GTEST_SKIP() << "this file system has no unnamed temporary files";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"CHART.CHT"});
    EXPECT_EQ(test_support::read_file(dir + "/CHART.CHT"), "the old chart");
    fs::remove_all(dir);
}

// ---- writing in place ----

std::string content(std::size_t n, char seed) {
    std::string s(n, ' ');
    // Seed 'a' gives the letters a to w and seed 'A' gives A to W, so old and new content share no
    // byte and a mixture equals neither. As 23 does not divide 4096, a block put back in the wrong
    // place shows as well: 4096 % 23 is 2, a shift of two letters.
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(seed + static_cast<char>(i % 23));
    return s;
}

std::vector<std::string> temporaries_in(const std::string& dir) {
    std::vector<std::string> left;
    // rfind from position 0 asks whether the name begins with the prefix. A kept copy such as
    // A.CHT.gifcht-kept has the same text further in and is not counted.
    for (const std::string& name : names_in(dir))
        if (name.rfind(".gifcht-", 0) == 0) left.push_back(name);
    return left;
}

// How the disk says no during a save into a file with two links, and what the user is told.
struct Full_disk {
    const char* what;
    bool reservation_fails;
    long long room; // bytes the in-place write gets into the file before ENOSPC; -1 all
    // A part of the message to look for, not the whole of it.
    const char* said;
};

TEST_P(Safe_write, AFullDiskInTheMiddleOfAnInPlaceWriteKeepsTheOldContentWhole) {
    const Full_disk cases[] = {
        {"no room to reserve", true, 3000, "no space left on device"},
        {"full in the middle", false, 3000, "not written, the old content put back"},
        {"full at the first byte", false, 0, "not written, the old content put back"},
    };
    // With 3000 bytes of room the write stops inside the old 5000, leaving 3000 new bytes and 2000
    // old ones in the file. The new content is longer than the old, so putting back also means
    // ending at 5000 again.
    const std::string old = content(5000, 'a'), next = content(20000, 'A');
    for (const Full_disk& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::write_file(at("A.PDF"), old);
        // link does not replace an existing name, so the second and third rounds need B.PDF out of
        // the way. In the first round there is nothing to remove, which is no error.
        fs::remove(at("B.PDF"));
        ASSERT_EQ(::link(at("A.PDF").c_str(), at("B.PDF").c_str()), 0);
        const ino_t inode = stat_of(at("A.PDF")).st_ino;
        // Armed for the shared inode only, so a copy of the old content written elsewhere still
        // finds room.
        faults::full_inode = inode;
        faults::full_after = c.room;
        faults::fallocate_fails = c.reservation_fails;
        auto error = save("A.PDF", next);
        // Disarmed before the first assertion, so a round that stops early leaves no fault behind.
        faults::reset();
        ASSERT_TRUE(error) << "a save that could not write reported success";
        EXPECT_EQ(error->code, Save_error_code::cannot_replace);
        EXPECT_NE(error->text.find(c.said), std::string::npos) << error->text;
        EXPECT_EQ(test_support::read_file(at("A.PDF")), old);
        EXPECT_EQ(test_support::read_file(at("B.PDF")), old);
        EXPECT_EQ(stat_of(at("A.PDF")).st_ino, inode);
        EXPECT_EQ(names_in(dir), (std::vector<std::string>{"A.PDF", "B.PDF"}));
        // With the old content back in the file a separate copy has no more use, so none may be
        // left.
        EXPECT_TRUE(fileio::kept_copies(at("A.PDF")).empty());
    }
    // With room again the same save goes through, into both names.
    ASSERT_FALSE(save("A.PDF", next));
    EXPECT_EQ(test_support::read_file(at("B.PDF")), next);
}

TEST_P(Safe_write, AnotherUsersFileTheNewFileCannotBeGivenToStaysTheirs) {
    // Everybody may write the file and create files in the directory, but only its owner
    // may give a file to him: replacing it would make the file the writer's.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can make another user's file here";
    test_support::write_file(at("SHARED.CHT"), "the old content");
    ::chmod(at("SHARED.CHT").c_str(), 0666);
    // Unlike the sticky case, the rename itself would be allowed here. Only the ownership of the
    // result gives the writer a reason to write in place.
    const ino_t inode = stat_of(at("SHARED.CHT")).st_ino;
    const bool unnamed = GetParam();
    RUN_UNPRIVILEGED(
        [&] { return write_file_safely(at("SHARED.CHT"), "new", Save_options{unnamed}) ? 1 : 0; });
    struct stat st = stat_of(at("SHARED.CHT"));
    EXPECT_EQ(test_support::read_file(at("SHARED.CHT")), "new");
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"SHARED.CHT"});
}

TEST_P(Safe_write, LeftoversOfKilledSavesAreRemovedByTheNextSave) {
    test_support::write_file(at("CHART.CHT"), "old");
    // The pattern shown by these files is the prefix and then eight lower-case letters or digits.
    // ABCD1234 fails it by its capitals and abcd12345 by its ninth character, while dir00000 fits
    // but is a directory.
    test_support::write_file(at(".gifcht-abcd1234"), "a killed save's temporary file");
    // Another save in progress holds its temporary file locked.
    test_support::write_file(at(".gifcht-held0000"), "in use");
    // An flock belongs to this opening of the file, not to the process. The save below runs in the
    // same process but opens the file anew, so it meets the lock as another program would; reading
    // rights are enough to take it.
    const int held = ::open(at(".gifcht-held0000").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Names that are not ours, and a directory.
    test_support::write_file(at(".gifcht-ABCD1234"), "not ours");
    test_support::write_file(at(".gifcht-abcd12345"), "not ours");
    fs::create_directory(at(".gifcht-dir00000"));
    std::vector<std::string> kept = {".gifcht-ABCD1234", ".gifcht-abcd12345", ".gifcht-dir00000",
                                     ".gifcht-held0000", "CHART.CHT"};
    // Root would be able to remove this file, so its survival shows that the owner is looked at
    // and not just whether the removal succeeds.
    if (::geteuid() == 0) {
        test_support::write_file(at(".gifcht-theirs00"), "another user's");
        ASSERT_EQ(::chown(at(".gifcht-theirs00").c_str(), NOBODY, NOBODY), 0);
        kept.push_back(".gifcht-theirs00");
        // The list is compared with sorted names, and ".gifcht-theirs00" belongs before
        // "CHART.CHT", because '.' sorts before the capitals.
        std::sort(kept.begin(), kept.end());
    }
    ASSERT_FALSE(save("CHART.CHT", "new"));
    ::close(held);
    EXPECT_EQ(names_in(dir), kept);
    EXPECT_EQ(test_support::read_file(at("CHART.CHT")), "new");
}

TEST(Safe_write_kill, AKillBetweenNamingTheTemporaryAndRenamingItLeavesNothingForLong) {
    const std::string dir = test_support::make_temp_dir("safe_write_rename_kill");
    test_support::write_file(dir + "/CHART.CHT", "the old chart");
    pid_t pid = ::fork();
    if (pid == 0) {
        // Set in the child only, so the parent's later save runs through. Should the child never
        // reach a rename, it exits with 2 and the WIFSIGNALED check fails.
        faults::kill_in = "rename";
        write_file_safely(dir + "/CHART.CHT", "the new chart");
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(test_support::read_file(dir + "/CHART.CHT"), "the old chart");
    EXPECT_EQ(temporaries_in(dir).size(), 1u) << "the kill came between link and rename";
    // A save to a different name is enough: the cleaning goes by directory and not by target.
    ASSERT_FALSE(write_file_safely(dir + "/OTHER.CHT", "another file, same directory"));
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"CHART.CHT", "OTHER.CHT"}));
    fs::remove_all(dir);
}

// What a kill at any step of an in-place write leaves: the old content whole, in the file
// or in the kept copy that kept_copies names; the next save cleans up after it.
TEST(Safe_write_kill, AKillAtAnyStepOfAnInPlaceWriteLeavesTheOldContentWholeSomewhere) {
    const std::string root = test_support::make_temp_dir("safe_write_in_place_kill");
    // The new content is shorter this time, so the steps include cutting the file, and a file with
    // new bytes and an old tail is one of the states a kill can leave.
    const std::string old = content(150000, 'a'), next = content(100000, 'A');
    int kept_seen = 0;
    long step = 1;
    // Each round kills the save one call later, in a directory of its own so that remains of
    // earlier rounds cannot mix in. Once step is greater than the number of calls a save makes,
    // the child exits normally, and that round checks the finished save and ends the loop.
    for (;; ++step) {
        SCOPED_TRACE("killed at call " + std::to_string(step));
        const std::string dir = root + "/" + std::to_string(step);
        fs::create_directory(dir);
        const std::string a = dir + "/A.CHT", b = dir + "/B.CHT";
        test_support::write_file(a, old);
        ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            faults::kill_at = step;
            ::_exit(write_file_safely(a, next) ? 1 : 0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(test_support::read_file(a), next);
            EXPECT_EQ(names_in(dir), (std::vector<std::string>{"A.CHT", "B.CHT"}));
            break;
        }
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        const std::string now = test_support::read_file(a);
        EXPECT_EQ(test_support::read_file(b), now);
        const std::vector<std::string> kept = fileio::kept_copies(a);
        // Wholly old or wholly new content needs no copy. Anything else is a half-written file,
        // and then exactly one copy holding all the old bytes must be found.
        if (now != old && now != next) {
            ASSERT_EQ(kept.size(), 1u) << "the file is broken and no copy of it was kept";
            EXPECT_EQ(kept[0], a + ".gifcht-kept");
            EXPECT_EQ(test_support::read_file(kept[0]), old);
        }
        // Guards the test itself: if no kill ever fell while a copy existed, the checks on copies
        // would have passed without testing anything.
        if (!kept.empty()) ++kept_seen;
        // The next save goes through and leaves only the files and any copy kept.
        ASSERT_FALSE(write_file_safely(a, "saved again"));
        EXPECT_EQ(test_support::read_file(b), "saved again");
        EXPECT_TRUE(temporaries_in(dir).empty());
        // The copy may be the only whole version of the old content, so a later successful save is
        // no reason to drop it. The same list of names is expected before and after.
        EXPECT_EQ(fileio::kept_copies(a), kept) << "a later save touched an earlier kept copy";
        // Ends the loop if the save somehow never gets through, instead of filling the disk with
        // directories.
        ASSERT_LT(step, 1000);
    }
    EXPECT_GT(kept_seen, 0) << "no kill came while a copy was kept";
    fs::remove_all(root);
}

TEST(Safe_write_kill, KeptCopiesOfAFileInADirectoryClosedToTheUserGoToTheStateDirectory) {
    const std::string dir = test_support::make_temp_dir("safe_write_closed");
    const std::string state = test_support::make_temp_dir("safe_write_closed_state");
    fs::permissions(dir, fs::perms::all);
    fs::permissions(state, fs::perms::all);
    test_support::write_file(dir + "/OPEN.CHT", "old content");
    ::chmod((dir + "/OPEN.CHT").c_str(), 0666);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // Three processes take part: the test, a child that gives up its privileges, and that child's
    // own child, which dies in the save. The middle one survives to ask for the kept copy as the
    // same user and with the same state directory.
    const int status = as_unprivileged([&] {
        if (::access(dir.c_str(), W_OK) == 0) return SKIPPED;
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        pid_t pid = ::fork();
        if (pid == 0) {
            // The kill falls just before the file's length is changed; by then the copy is
            // expected to be complete in the state directory.
            faults::kill_in = "ftruncate";
            write_file_safely(dir + "/OPEN.CHT", "new");
            ::_exit(0);
        }
        int st = 0;
        ::waitpid(pid, &st, 0);
        if (!WIFSIGNALED(st)) return 1;
        const auto kept = fileio::kept_copies(dir + "/OPEN.CHT");
        // The copy's name carries the target's whole resolved path, with '%' for '/', which no
        // file name can contain: /tmp/x/OPEN.CHT becomes %tmp%x%OPEN.CHT.gifcht-kept. Files of the
        // same name from different directories thus get different copies.
        std::string whole = fs::canonical(dir).string() + "/OPEN.CHT";
        std::replace(whole.begin(), whole.end(), '/', '%');
        if (kept != std::vector<std::string>{state + "/gifcht/kept/" + whole + ".gifcht-kept"})
            return 2;
        return test_support::read_file(kept[0]) == "old content" ? 0 : 3;
    });
    fs::permissions(dir, fs::perms::all);
    if (status == SKIPPED) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(status, 0);
    fs::remove_all(dir);
    fs::remove_all(state);
}

} // namespace
