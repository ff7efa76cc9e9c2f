// The stand-ins for the careful writer's system calls in its test (defined in
// safe_write_test.cpp): each can fail or kill the process on demand, and otherwise makes
// the system's own call.
#pragma once

#include <sys/types.h>

namespace fileio::sys {

ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at);
int fallocate(int fd, int mode, off_t at, off_t n);
int ftruncate(int fd, off_t n);
int fsync(int fd);
int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags);
int link(const char* from, const char* to);
int unlink(const char* path);
int rename(const char* from, const char* to);
int fchmod(int fd, mode_t mode);

} // namespace fileio::sys
