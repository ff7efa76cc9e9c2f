// An input file opened once. Its first bytes tell what it holds (a chart file, a pattern, a
// GIF, a picture for libvips), and every reader then takes it from here, so that the file
// is opened only this once, however many readers look at it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "import/error.h"

namespace import {

class Input_file {
  public:
    // The most of the file's start that head() holds.
    static constexpr size_t HEAD_BYTES = 4096;

    // Opens the file and reads its first bytes. An error for a file that cannot be opened
    // or read (cannot_open, with the errno), a directory (is_directory) and an empty file
    // (empty).
    static Result<Input_file> open(const std::string& path);

    Input_file(Input_file&&) noexcept;
    Input_file& operator=(Input_file&&) noexcept;
    ~Input_file();

    const std::string& path() const;
    // The first bytes, up to HEAD_BYTES (fewer only when the file is shorter).
    std::span<const uint8_t> head() const;
    // The file's size when it is a plain file (what the system says, before any is read);
    // for a pipe or a device the bytes read so far.
    uint64_t size() const;
    // The whole file, read on first use and kept; an error (cannot_open) when reading it
    // fails.
    Result<std::span<const uint8_t>> bytes() const;

  private:
    struct State;
    explicit Input_file(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace import
