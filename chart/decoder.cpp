// The LZW decoder of the image data.
//
// The data sub-blocks are joined first, so that codes are taken least significant bit
// first from one run of bytes. Each code's string is written straight into the output
// buffer, last pixel first, by following the prefix chain; the table keeps every string's
// length so that the place of its first pixel is known before the walk, and where each
// string already stands in the buffer, so that it is copied rather than unwound. Complete
// rows go to the row consumer. Every code costs at most one string of 4096 pixels and the
// rows it completes, and the decode ends once the image's last row is full, so no data,
// however long, costs more than the image.
#include "chart/decoder.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace chart {

namespace {

constexpr int MAX_CODES = 4096;
constexpr int MAX_BITS = 12;
constexpr int COPY_CHUNK = 16; // strings up to this long are copied in one move
// The output buffer starts with every root pixel (code k at place k, for code sizes up
// to 9) and a zero pixel just before the image (see run_decode); the image follows.
constexpr int ROOT_PLACES = 512;
constexpr int IMAGE_START = ROOT_PLACES + COPY_CHUNK;
// Images up to this many pixels are kept whole while they are decoded.
constexpr long WHOLE_IMAGE = 1L << 22;
// Room after the joined data for the reader's loads of eight bytes.
constexpr std::size_t PADDING = 8;

constexpr uint64_t code_mask[MAX_BITS + 1] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F,
                                              0x001F, 0x003F, 0x007F, 0x00FF, 0x01FF,
                                              0x03FF, 0x07FF, 0x0FFF};

// The string table, in one place so that the decoding loop reaches every part of it
// from one address.
struct String_table {
    uint16_t prefix[MAX_CODES];
    uint8_t suffix[MAX_CODES];
    uint16_t length[MAX_CODES]; // pixels in each code's string
    uint8_t root_of[MAX_CODES]; // the first pixel of each code's string
    // Where each code's string stands in the output buffer, so that it is copied instead
    // of unwound through the prefix chain; null once the rows holding it have left the
    // buffer. Entry 4096 takes the place a full table would give its next code.
    const uint8_t* earlier[MAX_CODES + 1];
};

// Reads the data sub-blocks into joined, up to the block terminator (an empty sub-block)
// or the end of the data, whichever comes first; returns the number of data bytes.
std::size_t join_sub_blocks(Byte_source& in, std::vector<uint8_t>& joined) {
    std::size_t size = 0;
    for (;;) {
        int count = in.get();
        if (count <= 0) break;
        if (joined.size() < size + 255 + PADDING) joined.resize((size + 255 + PADDING) * 2);
        std::size_t got = in.read(joined.data() + size, static_cast<std::size_t>(count));
        size += got;
        if (got < static_cast<std::size_t>(count)) break;
    }
    if (joined.size() < size + PADDING) joined.resize(size + PADDING);
    std::memset(joined.data() + size, 0, PADDING);
    return size;
}

// Codes are taken least significant bit first from the joined data bytes.
struct Code_reader {
    const uint8_t* data = nullptr;
    uint64_t bit = 0;  // the next bit to take
    uint64_t bits = 0; // bits in the data
    int curr_size = 0; // current code width
    uint64_t mask = 0; // code_mask[curr_size]

    void set_width(int width) {
        curr_size = width;
        mask = code_mask[width];
    }
    // The next code, or -1 when the data ends before it.
    int next() {
        uint64_t word;
        std::memcpy(&word, data + (bit >> 3), sizeof word);
        int code = static_cast<int>((word >> (bit & 7)) & mask);
        bit += static_cast<uint64_t>(curr_size);
        return bit <= bits ? code : -1;
    }
};

// The decoder's output: the roots, then a window of the image in the order decoded. The
// window is the whole image when that is not too large; else it moves on, dropping the
// rows already handed on, whenever it is full.
struct Output {
    std::vector<uint8_t>* buffer = nullptr;
    uint8_t* data = nullptr;
    uint8_t* image = nullptr; // the window's first pixel
    int rowlen = 0;           // pixels per row
    long window = 0;          // pixels the window holds before it moves on
    uint8_t* row_start = nullptr;
    uint8_t* row_end = nullptr;

    bool allocate(int row_length, int rows) {
        rowlen = row_length;
        long pixels = static_cast<long>(rowlen) * rows;
        if (pixels <= WHOLE_IMAGE) {
            window = pixels;
        } else {
            long chunk = 16384 / rowlen;
            window = rowlen * (chunk < 1 ? 1 : chunk);
        }
        // Room for one string of the longest kind beyond the last row begun.
        size_t size =
            static_cast<size_t>(IMAGE_START + window + rowlen + MAX_CODES + 2 * COPY_CHUNK);
        try {
            if (buffer->size() < size) buffer->resize(size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        data = buffer->data();
        for (int k = 0; k < ROOT_PLACES; ++k)
            data[k] = static_cast<uint8_t>(k);
        image = row_start = data + IMAGE_START;
        image[-1] = 0;
        row_end = row_start + rowlen;
        return true;
    }
    // Once the window is full the rows handed on leave it; next is the place of the next
    // pixel, and is moved with the rest. Strings that stood in the rows dropped can no
    // longer be copied.
    void move_on(uint8_t*& next, String_table& table) {
        if (row_start - image < window) return;
        const long dropped = row_start - image;
        std::memmove(image, row_start, static_cast<size_t>(next - row_start));
        for (const uint8_t*& e : table.earlier) {
            if (e == nullptr || e < image - 1) continue; // a root
            e = e - dropped < image ? nullptr : e - dropped;
        }
        next -= dropped;
        row_start = image;
        row_end = row_start + rowlen;
    }
};

// Writes the string of code (a defined code below the next free one) at p by its prefix
// chain, last pixel first.
void unwind_string(const String_table& table, uint8_t* p, int code) {
    int n = table.length[code];
    uint8_t* q = p + n - 1;
    while (--n > 0) {
        *q-- = table.suffix[code];
        code = table.prefix[code];
    }
    *q = static_cast<uint8_t>(code);
}

// Writes the n pixels of code's string at p.
inline void put_string(const String_table& table, uint8_t* p, int code, int n) {
    const uint8_t* from = table.earlier[code];
    if (n <= COPY_CHUNK && from != nullptr) {
        // The earlier string ends before p: a move of the whole chunk may carry a few
        // bytes past the string, which later pixels overwrite.
        uint8_t chunk[COPY_CHUNK];
        std::memcpy(chunk, from, COPY_CHUNK);
        std::memcpy(p, chunk, COPY_CHUNK);
    } else if (from != nullptr) {
        std::memcpy(p, from, static_cast<size_t>(n));
    } else {
        unwind_string(table, p, code);
    }
}

// The state of a decode between codes.
struct Decode_state {
    Code_reader r;
    uint8_t* next = nullptr; // where the next string goes
    int code_size = 0;
    int clear_code = 0;
    int first_code = 0;
    int next_slot = 0;
    int top = 0;
    int oc = 0; // the old code; its string's first pixel is the first pixel of the last string
};

// Enters the string of the old code followed by root (the first pixel of the string just
// output), which stands where the old code's string was put (earlier[next_slot] was set
// then); then c is the old code. The width grows when the table reaches it.
inline void enter_string(String_table& table, Decode_state& s, int c, int root) {
    if (s.next_slot < s.top) {
        const int k = s.next_slot;
        table.suffix[k] = static_cast<uint8_t>(root);
        table.prefix[k] = static_cast<uint16_t>(s.oc);
        table.length[k] = static_cast<uint16_t>(table.length[s.oc] + 1);
        table.root_of[k] = table.root_of[s.oc];
        s.next_slot = k + 1;
        s.oc = c;
    }
    if (s.next_slot >= s.top && s.r.curr_size < MAX_BITS) {
        s.top <<= 1;
        s.r.set_width(s.r.curr_size + 1);
    }
}

enum Step { GO_ON, FINISHED };

// One decode: the table, the output and the rows handed on.
class Decoder {
  public:
    Decoder(const Row_consumer& consume, int height) : consume_(consume), height_(height) {}

    bool allocate(int width, std::vector<uint8_t>& output) {
        try {
            table_ = std::make_unique_for_overwrite<String_table>();
        } catch (const std::bad_alloc&) {
            return false;
        }
        out_.buffer = &output;
        return out_.allocate(width, height_);
    }
    Decode_result run(const Code_reader& reader, int code_size);

  private:
    // Hands on every complete row; FINISHED when the consumer stops the decode or the
    // image's last row is full.
    Step rows_done(uint8_t*& next);
    // At the end code: the last, shorter row if pixels are left over.
    void last_row(const uint8_t* next);
    Step any_code(Decode_state& s);
    void start_table(Decode_state& s, const Code_reader& reader, int code_size);

    const Row_consumer& consume_;
    const int height_;
    int rows_given_ = 0;
    Decode_result result_;
    std::unique_ptr<String_table> table_;
    Output out_;
};

Step Decoder::rows_done(uint8_t*& next) {
    while (next >= out_.row_end) {
        int r = consume_(std::span<const uint8_t>(out_.row_start, static_cast<size_t>(out_.rowlen)),
                         rows_given_ == 0);
        if (r < 0) {
            result_ = {Decode_end::stopped, r};
            return FINISHED;
        }
        if (++rows_given_ >= height_) return FINISHED;
        out_.row_start = out_.row_end;
        out_.row_end += out_.rowlen;
    }
    out_.move_on(next, *table_);
    return GO_ON;
}

void Decoder::last_row(const uint8_t* next) {
    size_t left = static_cast<size_t>(next - out_.row_start);
    if (left == 0) return;
    int r = consume_(std::span<const uint8_t>(out_.row_start, left), rows_given_ == 0);
    if (r < 0) result_ = {Decode_end::stopped, r};
}

// One code of any kind: the clear and end codes, the code being defined, strings of any
// length, strings whose rows have left the buffer. FINISHED at the end of the data or at
// the end code.
Step Decoder::any_code(Decode_state& s) {
    String_table& table = *table_;
    int c = s.r.next();
    if (c < 0) return FINISHED;
    uint8_t* p = s.next;
    int n;
    if (static_cast<unsigned>(c - s.clear_code) < 2u) {
        if (c == s.clear_code) {
            s.r.set_width(s.code_size + 1);
            s.next_slot = s.first_code;
            s.top = 1 << s.r.curr_size;
            do
                c = s.r.next();
            while (c == s.clear_code);
            if (c < 0) return FINISHED;
        }
        if (c == s.clear_code + 1) { // the end code
            last_row(s.next);
            return FINISHED;
        }
        if (c >= s.next_slot) c = 0;
        s.oc = c;
        *p = static_cast<uint8_t>(c);
        n = 1;
    } else if (c < s.next_slot) {
        n = table.length[c];
        put_string(table, p, c, n);
        enter_string(table, s, c, table.root_of[c]);
    } else {
        // The code being defined now (or one beyond the table, taken as that one): the
        // old code's string followed by its first pixel.
        n = table.length[s.oc];
        const int root = table.root_of[s.oc];
        put_string(table, p, s.oc, n);
        p[n++] = static_cast<uint8_t>(root);
        enter_string(table, s, s.next_slot, root);
    }
    table.earlier[s.next_slot] = p; // the next entry begins with this string
    s.next = p + n;
    return GO_ON;
}

void Decoder::start_table(Decode_state& s, const Code_reader& reader, int code_size) {
    String_table& table = *table_;
    s.r = reader;
    s.r.set_width(code_size + 1);
    s.code_size = code_size;
    s.clear_code = 1 << code_size;
    s.first_code = s.clear_code + 2;
    s.next_slot = s.first_code;
    s.top = 1 << s.r.curr_size;
    for (int k = 0; k < s.first_code; ++k) {
        table.prefix[k] = 0;
        table.suffix[k] = static_cast<uint8_t>(k);
        table.length[k] = 1;
        table.root_of[k] = static_cast<uint8_t>(k);
        table.earlier[k] = k < ROOT_PLACES ? out_.data + k : nullptr;
    }
    // Codes above the roots are defined before they are used; their places in the buffer
    // are all unknown until then.
    for (int k = s.first_code; k <= MAX_CODES; ++k)
        table.earlier[k] = nullptr;
    // Data that does not begin with a clear code makes its first entry of code 0 (the old
    // code at the start) and the first pixel: the zero before the image and the image's
    // first pixel.
    table.earlier[s.first_code] = out_.image - 1;
    s.next = out_.image;
}

// Decodes codes until the data or the end code ends the image, or its last row is full.
// Most codes are roots or short strings still in the buffer: the inner loop takes those
// with its state in locals and makes no call, so that the locals stay in registers; any
// other code, and every complete row, goes through the calls outside it.
Decode_result Decoder::run(const Code_reader& reader, int code_size) {
    String_table& table = *table_;
    Decode_state s;
    start_table(s, reader, code_size);

    for (;;) {
        {
            Decode_state f = s; // the inner loop's copy
            uint8_t* const row_end = out_.row_end;
            for (;;) {
                uint64_t word;
                std::memcpy(&word, f.r.data + (f.r.bit >> 3), sizeof word);
                const int c = static_cast<int>((word >> (f.r.bit & 7)) & f.r.mask);
                if (f.r.bit + static_cast<uint64_t>(f.r.curr_size) > f.r.bits) break;
                int n, root;
                if (c < f.clear_code) {
                    *f.next = static_cast<uint8_t>(c);
                    n = 1;
                    root = c;
                } else if (c >= f.first_code && c < f.next_slot && table.length[c] <= COPY_CHUNK &&
                           table.earlier[c] != nullptr) {
                    n = table.length[c];
                    root = table.root_of[c];
                    uint8_t chunk[COPY_CHUNK];
                    std::memcpy(chunk, table.earlier[c], COPY_CHUNK);
                    std::memcpy(f.next, chunk, COPY_CHUNK);
                } else {
                    break;
                }
                f.r.bit += static_cast<uint64_t>(f.r.curr_size);
                enter_string(table, f, c, root);
                table.earlier[f.next_slot] = f.next;
                f.next += n;
                if (f.next >= row_end) break;
            }
            s = f;
        }
        if (s.next >= out_.row_end) {
            if (rows_done(s.next) == FINISHED) break;
            continue;
        }
        if (any_code(s) == FINISHED) break;
        if (s.next >= out_.row_end && rows_done(s.next) == FINISHED) break;
    }
    return result_;
}

} // namespace

Decode_result decode_image(Byte_source& in, int width, int height, const Row_consumer& consume,
                           Decode_memory* memory) {
    int code_size = in.get();
    if (code_size < 0) return {Decode_end::no_code_size};
    if (code_size < 2 || code_size > 9) return {Decode_end::bad_code_size};

    Decode_memory own;
    Decode_memory& m = memory != nullptr ? *memory : own;
    std::vector<uint8_t>& joined = m.joined;
    Code_reader reader;
    try {
        reader.bits = 8 * static_cast<uint64_t>(join_sub_blocks(in, joined));
    } catch (const std::bad_alloc&) {
        return {Decode_end::no_memory};
    }
    reader.data = joined.data();
    // An image without pixels gives no rows: its data is passed over.
    if (width <= 0 || height <= 0) return {};
    Decoder decoder(consume, height);
    if (!decoder.allocate(width, m.output)) return {Decode_end::no_memory};
    return decoder.run(reader, code_size);
}

int interlaced_row(int n, int h) {
    static const int first[4] = {0, 4, 2, 1};
    static const int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int rows = first[pass] < h ? (h - first[pass] + step[pass] - 1) / step[pass] : 0;
        if (n < rows) return first[pass] + n * step[pass];
        n -= rows;
    }
    return h;
}

} // namespace chart
