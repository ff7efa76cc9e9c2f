// Saving a file as a careful editor does. The new content goes to a temporary file beside
// the target (unnamed where the system allows, so that a crash leaves nothing behind) and
// takes the old file's place only once it is complete and on disk; until then the old file
// is untouched. A target the user could not write is refused, as an ordinary write would
// be; a symbolic link is followed and the file it points to replaced; the new file keeps
// the old one's permission bits, and its owner and group. A file with more than one hard
// link, one the user may write in a directory where he may not create files, and one whose
// owner or group the new file could not be given are overwritten in place instead, after
// the new content is complete, so that every link sees it and the file stays its owner's.
// Before an in-place write, room for the new content is reserved and a complete copy of
// the old content is kept (see kept_copies); a write that fails puts the old content back,
// and a process killed in the middle leaves that copy for the user to be told of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fileio {

enum class Save_error_code {
    not_permitted,  // the user may not write the file, or may not create it there
    not_a_file,     // the name is a directory or some other thing than a plain file
    cannot_create,  // no temporary file can be made beside it (no such directory, ...)
    write_failed,   // writing or syncing the new content failed (a full disk, ...)
    cannot_replace, // the complete new content could not be put in the old file's place
};

struct Save_error {
    Save_error_code code;
    std::string text;   // a short lower-case phrase: "permission denied", "disk full", ...
    std::string kept{}; // the copy of the old content left behind when it could not be put back
};

struct Save_options {
    // Use an unnamed temporary file where the system allows it. Off, the temporary file
    // always has a short unique name beside the target (the fallback, testable).
    bool unnamed_temporary = true;
};

// One save in progress. Write the new content through file() or write(), then commit().
// Destroyed without a successful commit, the old file stays as it was and no temporary
// file is left behind.
class Safe_file {
  public:
    // Checks that the target may be written and opens the temporary file.
    static std::variant<Safe_file, Save_error> open(const std::string& path,
                                                    Save_options options = {});

    Safe_file(Safe_file&&) noexcept;
    Safe_file& operator=(Safe_file&&) noexcept;
    ~Safe_file();

    // The stream to write the new content to (buffered; commit() flushes it). A failed
    // write through it is seen by commit().
    std::FILE* file() const;
    // Writes bytes to file(); false once any write has failed.
    bool write(std::span<const uint8_t> bytes);
    bool write(std::string_view text);

    // Flushes and syncs the new content and puts it in the target's place. Afterwards the
    // object holds nothing; a second commit fails.
    std::optional<Save_error> commit();

    // The file that will be replaced (the target of a symbolic link, followed).
    const std::string& target() const;
    // The path of the temporary file while it has a name ("" while it is unnamed).
    const std::string& temporary_name() const;

  private:
    struct State;
    explicit Safe_file(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The directory of the programs' own state: $XDG_STATE_HOME/gifcht (an absolute
// XDG_STATE_HOME only), else ~/.local/state/gifcht; "" when neither can be told.
std::string state_directory();

// Makes every missing directory of path, the new ones for the user alone (mode 0700);
// true when path is then a directory.
bool make_directories(const std::string& path);

// The complete copies of path's old content that saves into it in place left behind, when
// they were killed or could not put the old content back, oldest first: beside the file as
// NAME.gifcht-kept, NAME.gifcht-kept-2, ..., or, when its directory takes no new files,
// in the state directory's kept/ folder under the file's whole path with '%' for '/'. A
// save that completes removes its own copy; these are for the user to look at.
std::vector<std::string> kept_copies(const std::string& path);

// The whole file at once.
std::optional<Save_error> write_file_safely(const std::string& path, std::span<const uint8_t> bytes,
                                            Save_options options = {});
std::optional<Save_error> write_file_safely(const std::string& path, std::string_view text,
                                            Save_options options = {});

} // namespace fileio
