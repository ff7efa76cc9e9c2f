// The careful save: a temporary file beside the target, filled, synced, and then put in
// the target's place (renamed over it, or copied into it when the target has other hard
// links, lies in a directory the user may not create files in or belongs to someone the
// new file could not be given to). Every temporary file is held under an exclusive lock
// while it is ours, so that a save finds the ones a killed process left and removes them.
#include "fileio/safe_write.h"

#include "fileio/system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace fileio {

namespace {

constexpr int MAX_LINK_HOPS = 40; // as the kernel allows in one path
constexpr int NAME_TRIES = 1000;  // random names tried before giving up

// The system's text for an error number, lower-case first, as a message phrase.
std::string text_of(int err) {
    std::string text = std::strerror(err);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

Save_error error_from(int err, Save_error_code code, std::string_view what = {}) {
    std::string text = what.empty() ? text_of(err) : std::string(what) + ": " + text_of(err);
    return {code, text};
}

// Why a file could not be opened or made, by the error number.
Save_error open_error(int err) {
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return error_from(err, Save_error_code::not_permitted);
    case EISDIR:
        return error_from(err, Save_error_code::not_a_file);
    default:
        return error_from(err, Save_error_code::cannot_create);
    }
}

std::string directory_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path names once every symbolic link at its end has been followed. A link
// to a file that does not exist yet names that file, as an ordinary write would create.
std::variant<std::string, Save_error> follow_links(std::string path) {
    for (int hops = 0; hops < MAX_LINK_HOPS; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        for (;;) {
            ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
            if (n < 0) return error_from(errno, Save_error_code::cannot_create);
            if (static_cast<std::size_t>(n) < buffer.size()) {
                buffer.resize(static_cast<std::size_t>(n));
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
        std::string link(buffer.begin(), buffer.end());
        path = (!link.empty() && link[0] == '/') ? link : directory_of(path) + "/" + link;
    }
    return error_from(ELOOP, Save_error_code::cannot_create);
}

// A short name for a temporary file, unique enough that a clash is rare and retried.
std::string random_name() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bits[8];
    if (::getrandom(bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        struct timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                            (static_cast<unsigned long>(::getpid()) << 20) ^
                            static_cast<unsigned long>(now.tv_sec);
        for (auto& b : bits) {
            b = static_cast<unsigned char>(mix);
            mix = mix * 6364136223846793005UL + 1442695040888963407UL;
        }
    }
    std::string name = ".gifcht-";
    for (unsigned char b : bits)
        name += letters[b % (sizeof letters - 1)];
    return name;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir == ".") return name;
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool unnamed_files_linkable() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

// Gives the unnamed file fd the name path; false (errno set) when it cannot.
bool link_unnamed(int fd, const std::string& path) {
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (sys::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    int err = errno;
    if (err != ENOENT) return false;
    if (sys::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    errno = err;
    return false;
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    sys::fsync(fd);
    ::close(fd);
}

struct Temporary {
    int fd = -1;
    std::string name; // "" while unnamed
};

constexpr std::string_view TEMPORARY_PREFIX = ".gifcht-";
constexpr std::size_t TEMPORARY_LETTERS = 8;

bool temporary_name_form(std::string_view name) {
    if (name.size() != TEMPORARY_PREFIX.size() + TEMPORARY_LETTERS ||
        name.substr(0, TEMPORARY_PREFIX.size()) != TEMPORARY_PREFIX)
        return false;
    for (char c : name.substr(TEMPORARY_PREFIX.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Removes the temporary files of earlier saves into dir that were killed between giving
// their file a name and putting it in place: files of ours, named as ours are, that no
// process holds locked any more. A save in progress holds its lock, so it is never touched.
void remove_leftovers(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    const uid_t me = ::geteuid();
    while (const struct dirent* entry = ::readdir(d)) {
        if (!temporary_name_form(entry->d_name)) continue;
        const std::string path = join(dir, entry->d_name);
        struct stat named;
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != me)
            continue;
        int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        if (::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            sys::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

// A new empty temporary file in dir, readable and writable, with the permission bits
// a newly created file gets (0666 less the umask).
std::variant<Temporary, Save_error> make_temporary(const std::string& dir, bool unnamed) {
    if (unnamed && unnamed_files_linkable()) {
        int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return Temporary{fd, ""};
        }
        // Without support for unnamed files here, a named one will do.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return open_error(errno);
    }
    for (int k = 0; k < NAME_TRIES; ++k) {
        std::string name = join(dir, random_name());
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            return Temporary{fd, name};
        }
        if (errno != EEXIST) return open_error(errno);
    }
    return error_from(EEXIST, Save_error_code::cannot_create);
}

std::string system_temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

enum class Taken { all, not_owner, failed };

// The new file takes the old one's owner and group, then its permission bits (after the
// owner, which clears set-user-ID bits). not_owner when the user may not give it them: the
// old file is then written in place, so that it stays whose it was.
Taken take_permissions(int fd, const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) != 0) return Taken::failed;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno == EPERM ? Taken::not_owner : Taken::failed;
    return sys::fchmod(fd, old.st_mode & 07777) == 0 ? Taken::all : Taken::failed;
}

// ---- the copy of the old content kept during an in-place write ----

constexpr int MOST_KEPT = 100;                           // copies of one file told apart
constexpr std::string_view KEPT_SUFFIX = ".gifcht-kept"; // beside the file

bool may_create_in(const std::string& dir) {
    return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The file's path from the root, its directory resolved ("" when it cannot be).
std::string absolute_path(const std::string& target) {
    char* real = ::realpath(directory_of(target).c_str(), nullptr);
    if (real == nullptr) return {};
    std::string dir = real;
    std::free(real);
    return join(dir, name_of(target));
}

// An FNV-1a hash of text, in 16 hexadecimal digits.
std::string hash_of(std::string_view text) {
    uint64_t h = 14695981039346656037ULL;
    for (char c : text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// The k-th name (1, 2, ...) a kept copy of target may have: beside it when its directory
// takes new files, in the state directory otherwise. "" when there is no such place.
std::string kept_name(const std::string& target, int k) {
    const std::string number = k == 1 ? std::string() : std::string("-").append(std::to_string(k));
    std::string dir, name;
    if (may_create_in(directory_of(target))) {
        dir = directory_of(target);
        name = name_of(target);
    } else {
        const std::string state = state_directory();
        const std::string whole = absolute_path(target);
        if (state.empty() || whole.empty()) return {};
        dir = state + "/kept";
        name = whole;
        for (char& c : name)
            if (c == '/') c = '%';
    }
    // Within the longest name a directory holds, the hash of the whole telling it apart.
    constexpr std::size_t longest = NAME_MAX - KEPT_SUFFIX.size() - 4;
    if (name.size() > longest)
        name = name.substr(0, longest - 17).append("-").append(hash_of(name));
    return join(dir, name.append(KEPT_SUFFIX).append(number));
}

// Copies n bytes from the start of in to the start of out; false (errno set) on failure.
bool copy_bytes(int in, int out, off_t n) {
    std::vector<unsigned char> buffer(1 << 16);
    for (off_t at = 0; at < n;) {
        const std::size_t want = static_cast<std::size_t>(std::min<off_t>(n - at, 1 << 16));
        ssize_t got = ::pread(in, buffer.data(), want, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) {
            errno = EIO; // the source is shorter than it was
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            ssize_t w = sys::pwrite(out, buffer.data() + done, static_cast<std::size_t>(got - done),
                                    at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            done += w;
        }
        at += got;
    }
    return true;
}

// Gives a complete copy of the first size bytes of fd a kept name, never over another
// kept copy; the path, or the error that stopped it (nothing is left behind then).
std::variant<std::string, Save_error> keep_copy(int fd, off_t size, const std::string& target) {
    const std::string first = kept_name(target, 1);
    if (first.empty())
        return Save_error{Save_error_code::cannot_replace,
                          "no place to keep a copy of the old content"};
    const std::string dir = directory_of(first);
    if (!make_directories(dir)) return error_from(errno, Save_error_code::cannot_replace);
    remove_leftovers(dir);
    auto made = make_temporary(dir, true);
    if (auto* error = std::get_if<Save_error>(&made)) return *error;
    Temporary copy = std::get<Temporary>(made);
    auto fail = [&](int err) {
        ::close(copy.fd);
        if (!copy.name.empty()) sys::unlink(copy.name.c_str());
        return error_from(err, Save_error_code::cannot_replace,
                          "no room for a copy of the old content");
    };
    if (sys::fchmod(copy.fd, 0600) != 0 || !copy_bytes(fd, copy.fd, size) ||
        sys::fsync(copy.fd) != 0)
        return fail(errno);
    for (int k = 1; k <= MOST_KEPT; ++k) {
        const std::string name = kept_name(target, k);
        const bool named = copy.name.empty() ? link_unnamed(copy.fd, name)
                                             : sys::link(copy.name.c_str(), name.c_str()) == 0;
        if (named) {
            ::close(copy.fd);
            if (!copy.name.empty()) sys::unlink(copy.name.c_str());
            sync_directory(dir);
            return name;
        }
        if (errno != EEXIST) return fail(errno);
    }
    return fail(EEXIST);
}

} // namespace

struct Safe_file::State {
    std::string target;
    std::string dir;
    bool target_existed = false;
    bool in_place = false; // copy into the target rather than replace it
    Temporary temp;
    std::FILE* file = nullptr;
    int write_errno = 0;

    ~State() {
        if (file != nullptr)
            std::fclose(file);
        else if (temp.fd >= 0)
            ::close(temp.fd);
        if (!temp.name.empty()) sys::unlink(temp.name.c_str());
    }

    void close_temporary() {
        if (file != nullptr) std::fclose(file);
        file = nullptr;
        temp.fd = -1;
    }

    std::optional<Save_error> copy_into_target();
    std::optional<Save_error> replace_target();
};

// The new content, complete in the temporary file, is copied over the target's own
// content, so that the target keeps its inode: its hard links, owner and permissions.
// First a complete copy of the old content is kept and room for the new is reserved, so
// that a full disk stops the save before the target is touched; a write that fails puts
// the old content back, and a kill in the middle leaves the kept copy to be found.
std::optional<Save_error> Safe_file::State::copy_into_target() {
    int out = ::open(target.c_str(), O_RDWR | O_CLOEXEC);
    // A file the user may write but not read can only be written without a copy.
    const bool readable = out >= 0;
    if (out < 0 && errno == EACCES) out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) return open_error(errno);
    struct stat old, made;
    if (::fstat(out, &old) != 0 || ::fstat(temp.fd, &made) != 0) {
        const int err = errno;
        ::close(out);
        return error_from(err, Save_error_code::cannot_replace);
    }
    std::string kept;
    if (readable && old.st_size > 0) {
        auto copy = keep_copy(out, old.st_size, target);
        if (auto* error = std::get_if<Save_error>(&copy)) {
            ::close(out);
            return *error;
        }
        kept = std::get<std::string>(copy);
    }
    const auto drop_kept = [&] {
        if (kept.empty()) return;
        sys::unlink(kept.c_str());
        sync_directory(directory_of(kept));
    };
    // Room for the new content, the file's size unchanged; a file system that cannot
    // reserve is written without.
    if (made.st_size > 0 && sys::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, made.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
        const int err = errno;
        ::close(out);
        drop_kept();
        return error_from(err, Save_error_code::cannot_replace);
    }
    if (copy_bytes(temp.fd, out, made.st_size) && sys::ftruncate(out, made.st_size) == 0 &&
        sys::fsync(out) == 0) {
        const bool closed = ::close(out) == 0;
        const int err = errno;
        drop_kept();
        if (!closed) return error_from(err, Save_error_code::cannot_replace);
        return std::nullopt;
    }
    const int err = errno;
    // The old content back from the kept copy.
    bool restored = false;
    if (!kept.empty()) {
        int in = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC);
        restored = in >= 0 && copy_bytes(in, out, old.st_size) &&
                   sys::ftruncate(out, old.st_size) == 0 && sys::fsync(out) == 0;
        if (in >= 0) ::close(in);
    }
    ::close(out);
    if (restored) {
        drop_kept();
        return error_from(err, Save_error_code::cannot_replace,
                          "not written, the old content put back");
    }
    Save_error error = error_from(err, Save_error_code::cannot_replace, "only partly written");
    if (!kept.empty()) {
        error.text += "; the old content is kept in " + kept;
        error.kept = kept;
    }
    return error;
}

// The temporary file takes the target's name: an unnamed one is linked in (straight to
// the target's name when there was no file yet), a named one renamed over it. Where the
// directory lets the user write the file but not replace it (a sticky directory and
// another user's file), the content is copied into it instead, as a plain write would.
std::optional<Save_error> Safe_file::State::replace_target() {
    if (temp.name.empty()) {
        if (!target_existed && link_unnamed(temp.fd, target)) {
            close_temporary();
            sync_directory(dir);
            return std::nullopt;
        }
        if (!target_existed && errno != EEXIST)
            return error_from(errno, Save_error_code::cannot_replace);
        for (int k = 0; k < NAME_TRIES && temp.name.empty(); ++k) {
            std::string name = join(dir, random_name());
            if (link_unnamed(temp.fd, name))
                temp.name = name;
            else if (errno != EEXIST)
                return error_from(errno, Save_error_code::cannot_replace);
        }
        if (temp.name.empty()) return error_from(EEXIST, Save_error_code::cannot_replace);
    }
    if (sys::rename(temp.name.c_str(), target.c_str()) != 0) {
        const int err = errno;
        if (target_existed && (err == EPERM || err == EACCES)) return copy_into_target();
        return error_from(err, Save_error_code::cannot_replace);
    }
    temp.name.clear();
    close_temporary();
    sync_directory(dir);
    return std::nullopt;
}

Safe_file::Safe_file(std::unique_ptr<State> state) : state_(std::move(state)) {}
Safe_file::Safe_file(Safe_file&&) noexcept = default;
Safe_file& Safe_file::operator=(Safe_file&&) noexcept = default;
Safe_file::~Safe_file() = default;

std::variant<Safe_file, Save_error> Safe_file::open(const std::string& path, Save_options options) {
    auto followed = follow_links(path);
    if (auto* error = std::get_if<Save_error>(&followed)) return *error;
    auto state = std::make_unique<State>();
    state->target = std::get<std::string>(followed);
    state->dir = directory_of(state->target);
    if (name_of(state->target).empty())
        return Save_error{Save_error_code::not_a_file, "not a file name"};

    struct stat old;
    if (::stat(state->target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) return error_from(EISDIR, Save_error_code::not_a_file);
        if (!S_ISREG(old.st_mode))
            return Save_error{Save_error_code::not_a_file, "not a plain file"};
        if (::faccessat(AT_FDCWD, state->target.c_str(), W_OK, AT_EACCESS) != 0)
            return open_error(errno);
        state->target_existed = true;
        state->in_place = old.st_nlink > 1;
    } else if (errno != ENOENT) {
        return open_error(errno);
    }

    remove_leftovers(state->dir);
    auto temp = make_temporary(state->dir, options.unnamed_temporary);
    if (auto* error = std::get_if<Save_error>(&temp)) {
        // A file the user may write in a directory where he may not create files is
        // written in place, from a temporary file kept elsewhere.
        if (!state->target_existed || error->code != Save_error_code::not_permitted) return *error;
        state->in_place = true;
        remove_leftovers(system_temporary_directory());
        temp = make_temporary(system_temporary_directory(), options.unnamed_temporary);
        if (auto* again = std::get_if<Save_error>(&temp)) return *again;
    }
    state->temp = std::get<Temporary>(temp);

    if (state->target_existed && !state->in_place) {
        const Taken taken = take_permissions(state->temp.fd, old);
        if (taken == Taken::failed) return error_from(errno, Save_error_code::cannot_create);
        state->in_place = taken == Taken::not_owner;
    }
    state->file = ::fdopen(state->temp.fd, "w+b");
    if (state->file == nullptr) return error_from(errno, Save_error_code::cannot_create);
    return Safe_file(std::move(state));
}

std::FILE* Safe_file::file() const {
    return state_ ? state_->file : nullptr;
}

bool Safe_file::write(std::span<const uint8_t> bytes) {
    if (!state_ || state_->file == nullptr) return false;
    if (state_->write_errno != 0) return false;
    if (!bytes.empty() &&
        std::fwrite(bytes.data(), 1, bytes.size(), state_->file) != bytes.size()) {
        state_->write_errno = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool Safe_file::write(std::string_view text) {
    return write(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<Save_error> Safe_file::commit() {
    if (!state_ || state_->file == nullptr)
        return Save_error{Save_error_code::cannot_replace, "already saved or never opened"};
    std::unique_ptr<State> state = std::move(state_);
    errno = 0;
    if (std::fflush(state->file) != 0 || std::ferror(state->file) || state->write_errno != 0) {
        int err = state->write_errno != 0 ? state->write_errno : (errno != 0 ? errno : EIO);
        return error_from(err, Save_error_code::write_failed);
    }
    if (sys::fsync(state->temp.fd) != 0) return error_from(errno, Save_error_code::write_failed);
    return state->in_place ? state->copy_into_target() : state->replace_target();
}

const std::string& Safe_file::target() const {
    static const std::string none;
    return state_ ? state_->target : none;
}

const std::string& Safe_file::temporary_name() const {
    static const std::string none;
    return state_ ? state_->temp.name : none;
}

std::optional<Save_error> write_file_safely(const std::string& path, std::span<const uint8_t> bytes,
                                            Save_options options) {
    auto opened = Safe_file::open(path, options);
    if (auto* error = std::get_if<Save_error>(&opened)) return *error;
    Safe_file& file = std::get<Safe_file>(opened);
    file.write(bytes);
    return file.commit();
}

std::optional<Save_error> write_file_safely(const std::string& path, std::string_view text,
                                            Save_options options) {
    return write_file_safely(
        path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
        options);
}

std::string state_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/gifcht";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/gifcht";
    return "";
}

std::vector<std::string> kept_copies(const std::string& path) {
    std::vector<std::string> found;
    auto followed = follow_links(path);
    if (std::holds_alternative<Save_error>(followed)) return found;
    const std::string& target = std::get<std::string>(followed);
    for (int k = 1; k <= MOST_KEPT; ++k) {
        const std::string name = kept_name(target, k);
        struct stat st;
        if (!name.empty() && ::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            found.push_back(name);
    }
    return found;
}

bool make_directories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace fileio
