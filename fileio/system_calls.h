// The system calls of the careful writer through which a save can fail or be cut short
// halfway: writing, reserving room, truncating, syncing, linking, unlinking, renaming and
// setting the mode. The writer makes them as sys::name; here each is the system's own.
// Its test builds the writer again with GIFCHT_FILEIO_CALLS naming a header of stand-ins
// of the same names and types (a full disk, a kill at the n-th call), so that a stand-in
// that no longer matches fails to build.
#pragma once

#ifdef GIFCHT_FILEIO_CALLS
#include GIFCHT_FILEIO_CALLS
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace fileio::sys {

inline ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at) {
    return ::pwrite(fd, bytes, n, at);
}
inline int fallocate(int fd, int mode, off_t at, off_t n) {
    return ::fallocate(fd, mode, at, n);
}
inline int ftruncate(int fd, off_t n) {
    return ::ftruncate(fd, n);
}
inline int fsync(int fd) {
    return ::fsync(fd);
}
inline int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
    return ::linkat(from_dir, from, to_dir, to, flags);
}
inline int link(const char* from, const char* to) {
    return ::link(from, to);
}
inline int unlink(const char* path) {
    return ::unlink(path);
}
inline int rename(const char* from, const char* to) {
    return std::rename(from, to);
}
inline int fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

} // namespace fileio::sys
#endif
