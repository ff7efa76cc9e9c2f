#include "import/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace import {

struct Input_file::State {
    std::string path;
    int fd = -1;
    bool plain = false;   // a plain file: its size is known before it is read
    uint64_t size = 0;    // of a plain file
    std::vector<uint8_t> bytes; // the head, then the whole file once read
    bool whole = false;   // bytes holds the whole file
    int read_error = 0;   // the errno of a failed read of the rest

    ~State() {
        if (fd >= 0) ::close(fd);
    }
    // Reads until n bytes are held or the file ends; false (errno kept) when a read fails.
    bool read_up_to(size_t n) {
        while (bytes.size() < n) {
            const size_t before = bytes.size();
            bytes.resize(n);
            const ssize_t got = ::read(fd, bytes.data() + before, n - before);
            if (got < 0 && errno == EINTR) {
                bytes.resize(before);
                continue;
            }
            if (got <= 0) {
                bytes.resize(before);
                if (got < 0) return false;
                whole = true;
                return true;
            }
            bytes.resize(before + static_cast<size_t>(got));
        }
        return true;
    }
};

namespace {

Error failure(Error_code code, const std::string& path, int system_error = 0) {
    Error e{code};
    e.path = path;
    e.system_error = system_error;
    return e;
}

} // namespace

Input_file::Input_file(std::unique_ptr<State> state) : state_(std::move(state)) {}
Input_file::Input_file(Input_file&&) noexcept = default;
Input_file& Input_file::operator=(Input_file&&) noexcept = default;
Input_file::~Input_file() = default;

Result<Input_file> Input_file::open(const std::string& path) {
    auto s = std::make_unique<State>();
    s->path = path;
    s->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (s->fd < 0) return failure(Error_code::cannot_open, path, errno);
    struct stat st {};
    if (::fstat(s->fd, &st) != 0) return failure(Error_code::cannot_open, path, errno);
    if (S_ISDIR(st.st_mode)) return failure(Error_code::is_directory, path);
    s->plain = S_ISREG(st.st_mode);
    s->size = static_cast<uint64_t>(st.st_size);
    if (!s->read_up_to(HEAD_BYTES)) return failure(Error_code::cannot_open, path, errno);
    if (s->bytes.empty()) return failure(Error_code::empty, path);
    return Input_file(std::move(s));
}

const std::string& Input_file::path() const {
    return state_->path;
}

std::span<const uint8_t> Input_file::head() const {
    const size_t n = std::min(state_->bytes.size(), HEAD_BYTES);
    return {state_->bytes.data(), n};
}

uint64_t Input_file::size() const {
    return state_->plain ? state_->size : state_->bytes.size();
}

Result<std::span<const uint8_t>> Input_file::bytes() const {
    State& s = *state_;
    if (!s.whole && s.read_error == 0) {
        // A plain file is read in one piece of its size (and on, should it have grown).
        size_t want = s.plain ? static_cast<size_t>(s.size) + 1 : s.bytes.size() + (1u << 20);
        while (!s.whole) {
            if (!s.read_up_to(std::max(want, s.bytes.size() + 1))) {
                s.read_error = errno;
                break;
            }
            want = s.bytes.size() + (1u << 20);
        }
    }
    if (s.read_error != 0) return failure(Error_code::cannot_open, s.path, s.read_error);
    return std::span<const uint8_t>(s.bytes);
}

} // namespace import
