// The careful save: a temporary file beside the target, filled, synced, and then put in
// the target's place (renamed over it, or copied into it when the target has other hard
// links or lies in a directory the user may not create files in).
#include "fileio/safe_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
    return dir == "/" ? "/" + name : dir + "/" + name;
}

bool unnamed_files_linkable() {
    return ::access("/proc/self/fd", X_OK) == 0;
}

// Gives the unnamed file fd the name path; false (errno set) when it cannot.
bool link_unnamed(int fd, const std::string& path) {
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    int err = errno;
    if (err != ENOENT) return false;
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    errno = err;
    return false;
}

// Writes all of bytes to fd at its current offset.
bool write_all(int fd, const unsigned char* bytes, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, bytes, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

void sync_directory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct Temporary {
    int fd = -1;
    std::string name; // "" while unnamed
};

// A new empty temporary file in dir, readable and writable, with the permission bits
// a newly created file gets (0666 less the umask).
std::variant<Temporary, Save_error> make_temporary(const std::string& dir, bool unnamed) {
    if (unnamed && unnamed_files_linkable()) {
        int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) return Temporary{fd, ""};
        // Without support for unnamed files here, a named one will do.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return open_error(errno);
    }
    for (int k = 0; k < NAME_TRIES; ++k) {
        std::string name = join(dir, random_name());
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return Temporary{fd, name};
        if (errno != EEXIST) return open_error(errno);
    }
    return error_from(EEXIST, Save_error_code::cannot_create);
}

std::string system_temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// The new file takes the old one's owner and group where the user may give them (the
// group alone otherwise), then its permission bits (after the owner, which clears
// set-user-ID bits).
bool take_permissions(int fd, const struct stat& old) {
    struct stat now;
    if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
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
        if (!temp.name.empty()) ::unlink(temp.name.c_str());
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
std::optional<Save_error> Safe_file::State::copy_into_target() {
    int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) return open_error(errno);
    std::vector<unsigned char> buffer(1 << 16);
    off_t offset = 0;
    for (;;) {
        ssize_t n = ::pread(temp.fd, buffer.data(), buffer.size(), offset);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(out);
            return error_from(err, Save_error_code::cannot_replace);
        }
        if (n == 0) break;
        if (!write_all(out, buffer.data(), static_cast<std::size_t>(n))) {
            int err = errno;
            ::close(out);
            return error_from(err, Save_error_code::cannot_replace, "only partly written");
        }
        offset += n;
    }
    if (::ftruncate(out, offset) != 0 || ::fsync(out) != 0) {
        int err = errno;
        ::close(out);
        return error_from(err, Save_error_code::cannot_replace);
    }
    if (::close(out) != 0) return error_from(errno, Save_error_code::cannot_replace);
    return std::nullopt;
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
    if (std::rename(temp.name.c_str(), target.c_str()) != 0) {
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

    auto temp = make_temporary(state->dir, options.unnamed_temporary);
    if (auto* error = std::get_if<Save_error>(&temp)) {
        // A file the user may write in a directory where he may not create files is
        // written in place, from a temporary file kept elsewhere.
        if (!state->target_existed || error->code != Save_error_code::not_permitted) return *error;
        state->in_place = true;
        temp = make_temporary(system_temporary_directory(), options.unnamed_temporary);
        if (auto* again = std::get_if<Save_error>(&temp)) return *again;
    }
    state->temp = std::get<Temporary>(temp);

    if (state->target_existed && !state->in_place && !take_permissions(state->temp.fd, old))
        return error_from(errno, Save_error_code::cannot_create);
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
    if (::fsync(state->temp.fd) != 0) return error_from(errno, Save_error_code::write_failed);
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

} // namespace fileio
