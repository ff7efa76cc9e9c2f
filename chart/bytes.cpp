// The byte source and the byte sink.
#include "chart/bytes.h"

#include <cstring>

namespace chart {

// ---- the byte source ----

Byte_source::Byte_source(std::span<const uint8_t> bytes)
    : next_(bytes.data()), end_(bytes.data() + bytes.size()), filled_(bytes.size()) {}

Byte_source::Byte_source(std::FILE* file)
    : file_(file), buffer_(std::make_unique_for_overwrite<uint8_t[]>(BUFFER)) {
    // Both pointers start equal, so nothing is read from the file here and the first get() goes
    // straight to refill().
    next_ = end_ = buffer_.get();
}

int Byte_source::refill() {
    // A source over memory has its whole span at hand from the start, so running out of it is the
    // end of the data.
    if (file_ == nullptr) return -1;
    std::size_t n = std::fread(buffer_.get(), 1, BUFFER, file_);
    next_ = buffer_.get();
    end_ = next_ + n;
    filled_ += n;
    // A read error ends the data just as the end of the file does; next_ equals end_ here, so
    // offset() stays right.
    if (n == 0) return -1;
    return *next_++;
}

std::size_t Byte_source::read(uint8_t* to, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        std::size_t have = static_cast<std::size_t>(end_ - next_);
        if (have == 0) {
            int c = refill();
            if (c < 0) break;
            to[got++] = static_cast<uint8_t>(c);
            // refill() has already consumed the byte it returns, so that byte is stored singly and
            // the next pass copies the rest of the block.
            continue;
        }
        std::size_t take = have < n - got ? have : n - got;
        std::memcpy(to + got, next_, take);
        next_ += take;
        got += take;
    }
    return got;
}

int Byte_source::get_word() {
    int low = get();
    int high = get();
    // Both bytes are taken before the test, so a lone last byte is consumed even though the result
    // is -1.
    if (low < 0 || high < 0) return -1;
    return low + 256 * high;
}

// ---- the byte sink ----

Byte_sink::Byte_sink(std::FILE* file)
    : file_(file), buffer_(std::make_unique_for_overwrite<uint8_t[]>(BUFFER)) {}

Byte_sink::Byte_sink(std::vector<uint8_t>& memory)
    : memory_(&memory), buffer_(std::make_unique_for_overwrite<uint8_t[]>(BUFFER)) {}

Byte_sink::~Byte_sink() {
    // The result is lost here, so a caller that must know whether the last block was written calls
    // flush() itself first.
    flush();
}

bool Byte_sink::flush() {
    if (count_ > 0) {
        if (file_ != nullptr) {
            if (!failed_ && std::fwrite(buffer_.get(), 1, count_, file_) != count_) failed_ = true;
        } else if (memory_ != nullptr) {
            memory_->insert(memory_->end(), buffer_.get(), buffer_.get() + count_);
        }
        // The count is reset even after a failed write, because put() and write() rely on having
        // room in the buffer after a flush.
        count_ = 0;
    }
    return !failed_;
}

void Byte_sink::write(const void* data, std::size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        if (count_ == BUFFER) flush();
        std::size_t take = BUFFER - count_ < n ? BUFFER - count_ : n;
        std::memcpy(buffer_.get() + count_, p, take);
        count_ += take;
        p += take;
        n -= take;
    }
}

} // namespace chart
