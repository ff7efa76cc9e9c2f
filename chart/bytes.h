// The byte source and the byte sink every reader and writer of the chart library goes
// through: bytes in memory or an open file, read and written in blocks of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

namespace chart {

// Reads bytes in memory, or an open file from its current position. A file source reads
// ahead in blocks, so once a file is handed to a source all further reading of it must go
// through the source.
class Byte_source {
  public:
    static constexpr std::size_t BUFFER = 16384;

    // The bytes must stay in place while the source is used.
    explicit Byte_source(std::span<const uint8_t> bytes);
    // A vector that ends with the statement would leave the source reading freed memory.
    explicit Byte_source(std::vector<uint8_t>&&) = delete;
    // The file stays open and owned by the caller.
    explicit Byte_source(std::FILE* file);
    Byte_source(const Byte_source&) = delete;
    Byte_source& operator=(const Byte_source&) = delete;

    // The next byte (0..255), or -1 at the end of the data.
    int get() { return next_ < end_ ? *next_++ : refill(); }
    // Reads up to n bytes into to; returns how many there were.
    std::size_t read(uint8_t* to, std::size_t n);
    // Two bytes, least significant first; -1 when the data ends first.
    int get_word();
    // The bytes taken from the source so far.
    uint64_t offset() const { return filled_ - static_cast<uint64_t>(end_ - next_); }

  private:
    int refill();

    const uint8_t* next_ = nullptr; // next unread byte
    const uint8_t* end_ = nullptr;  // end of the bytes at hand
    std::FILE* file_ = nullptr;     // refilled from here; null for bytes in memory
    uint64_t filled_ = 0;           // the bytes brought into view so far
    std::unique_ptr<uint8_t[]> buffer_;
};

// Writes to an open file or appends to a vector, through a buffer of its own. Bytes not
// yet flushed are written when the sink ends.
class Byte_sink {
  public:
    static constexpr std::size_t BUFFER = 16384;

    // The file stays open and owned by the caller.
    explicit Byte_sink(std::FILE* file);
    explicit Byte_sink(std::vector<uint8_t>& memory);
    Byte_sink(const Byte_sink&) = delete;
    Byte_sink& operator=(const Byte_sink&) = delete;
    ~Byte_sink();

    void put(int c) {
        if (count_ == BUFFER) flush();
        buffer_[count_++] = static_cast<uint8_t>(c);
    }
    void write(const void* data, std::size_t n);
    // w as two bytes, low byte first.
    void put_word(int w) {
        put(w & 0xFF);
        put((w >> 8) & 0xFF);
    }
    // Writes out the bytes waiting; false once a write to the file has failed.
    bool flush();
    bool failed() const { return failed_; }

  private:
    std::FILE* file_ = nullptr;
    std::vector<uint8_t>* memory_ = nullptr;
    bool failed_ = false;
    std::size_t count_ = 0; // bytes waiting in buffer_
    std::unique_ptr<uint8_t[]> buffer_;
};

} // namespace chart
