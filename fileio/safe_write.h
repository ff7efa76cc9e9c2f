// Saving a file as a careful editor does. The new content goes to a temporary file beside
// the target (unnamed where the system allows, so that a crash leaves nothing behind) and
// takes the old file's place only once it is complete and on disk; until then the old file
// is untouched. A target the user could not write is refused, as an ordinary write would
// be; a symbolic link is followed and the file it points to replaced; the new file keeps
// the old one's permission bits, and its owner and group where the user may set them; a
// file with more than one hard link is overwritten in place, after the new content is
// complete, so that every link sees it.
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
    std::string text; // a short lower-case phrase: "permission denied", "disk full", ...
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

// The whole file at once.
std::optional<Save_error> write_file_safely(const std::string& path, std::span<const uint8_t> bytes,
                                            Save_options options = {});
std::optional<Save_error> write_file_safely(const std::string& path, std::string_view text,
                                            Save_options options = {});

} // namespace fileio
