// The LZW encoder: variable-width codes of code size + 1 up to 12 bits in data
// sub-blocks, strings found through an open-addressed hash table of 5003 slots (a prime)
// probed by a secondary step.
#include "files/compress.h"

#include <cstdint>

#include "print/printent.h"

namespace {

constexpr int maxbits = 12;      // the widest code
constexpr int maxmaxcode = 4096; // the first code never assigned
constexpr int hsize = 5003;      // hash table slots
constexpr int hshift = 4;        // 8 - the doublings that take hsize to 65536
constexpr int BLOCK_BYTES = 254; // data bytes in a full sub-block

int32_t htab[hsize];     // pixel * 4096 + prefix code, or -1 for an empty slot
uint16_t codetab[hsize]; // the code of the string in the same slot
const unsigned long masks[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F,
                                 0x003F, 0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF,
                                 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
unsigned char accum[256]; // the data sub-block being filled

// The encoder's state. The encoding loop works on a copy of its own, which the stores
// into the sub-block cannot touch, and puts it back when the image is done.
struct Encoder_state {
    int free_ent = 0;    // the next code to assign
    int clear_flg = 0;   // a clear code was sent and the width is still to be reset
    int n_bits = 0;      // the current code width
    int maxcode = 0;     // the largest code of that width
    int g_init_bits = 0; // the initial code width
    int ClearCode = 0;
    int EOFCode = 0;
    uint32_t cur_accum = 0; // bits not yet written, least significant first
    int cur_bits = 0;
    int a_count = 0; // bytes in accum
    gif_sink* g_outfile = nullptr;
};
Encoder_state state;

int max_code(int bits) {
    return (1 << bits) - 1;
}

// Writes out the sub-block, if it holds anything: its count, then its bytes.
inline void flush_char(Encoder_state& s) {
    if (s.a_count > 0) {
        sink_putc(s.g_outfile, s.a_count);
        sink_write(s.g_outfile, accum, static_cast<std::size_t>(s.a_count));
        s.a_count = 0;
    }
}

inline void char_out(Encoder_state& s, int c) {
    accum[s.a_count++] = static_cast<unsigned char>(c);
    if (s.a_count >= BLOCK_BYTES) flush_char(s);
}

// Sends a code: its bits after those not yet written, the whole bytes into the sub-block,
// the width for the next code; after the end code the last bits and the sub-block.
inline void send(Encoder_state& s, int code) {
    // The bits kept and the code above them (the whole accumulator when none are kept).
    s.cur_accum = (s.cur_accum & static_cast<uint32_t>(masks[s.cur_bits])) |
                  static_cast<uint32_t>(code) << s.cur_bits;
    s.cur_bits += s.n_bits;
    // At most 19 bits are waiting: their one or two whole bytes go into the sub-block at
    // once (the place after a single byte is written too, and taken up by the next).
    accum[s.a_count] = static_cast<unsigned char>(s.cur_accum);
    accum[s.a_count + 1] = static_cast<unsigned char>(s.cur_accum >> 8);
    const int whole = s.cur_bits >> 3;
    s.a_count += whole;
    s.cur_accum >>= 8 * whole;
    s.cur_bits &= 7;
    if (s.a_count >= BLOCK_BYTES) {
        // A full sub-block goes out; a byte beyond it begins the next one.
        const int beyond = s.a_count - BLOCK_BYTES;
        s.a_count = BLOCK_BYTES;
        flush_char(s);
        if (beyond > 0) accum[s.a_count++] = accum[BLOCK_BYTES];
    }

    if (s.free_ent > s.maxcode || s.clear_flg) {
        if (s.clear_flg) {
            s.n_bits = s.g_init_bits;
            s.maxcode = max_code(s.n_bits);
            s.clear_flg = 0;
        } else {
            ++s.n_bits;
            s.maxcode = s.n_bits == maxbits ? maxmaxcode : max_code(s.n_bits);
        }
    }

    if (code == s.EOFCode) {
        if (s.cur_bits > 0) char_out(s, static_cast<int>(s.cur_accum & 0xFF));
        flush_char(s);
        sink_flush(s.g_outfile);
        s.cur_accum = 0;
        s.cur_bits = 0;
    }
}

void cl_hash() {
    for (int32_t& slot : htab)
        slot = -1;
}

// The table is full: start it afresh and tell the reader so.
void cl_block(Encoder_state& s) {
    cl_hash();
    s.free_ent = s.ClearCode + 2;
    s.clear_flg = 1;
    send(s, s.ClearCode);
}

// Pixels one at a time from a pixel source.
struct Source_pixels {
    pixel_source source;
    int first() { return source(1); }
    bool next(int* c) {
        *c = source(0);
        return *c >= 0;
    }
};

// The chart grid's pixels a row at a time, as NextEntry gives them one by one.
struct Grid_pixels {
    const unsigned char* p = nullptr;
    const unsigned char* end = nullptr;
    int first() { return NextEntry(1); }
    bool next(int* c) {
        if (p == end) {
            int n = NextEntry_run(&p);
            if (n == 0) return false;
            end = p + n;
        }
        *c = *p++;
        return true;
    }
};

// The encoding loop over the pixels of any kind of source.
template <class Pixels> long encode(int init_bits, gif_sink* outfile, Pixels& pixels) {
    Encoder_state s = state; // keeps the bits an earlier encode left
    s.g_outfile = outfile;
    s.g_init_bits = s.n_bits = init_bits;
    s.maxcode = max_code(s.n_bits);
    s.ClearCode = 1 << (init_bits - 1);
    s.EOFCode = s.ClearCode + 1;
    s.free_ent = s.ClearCode + 2;
    s.clear_flg = 0;
    s.a_count = 0;

    long count = 0;
    int ent = pixels.first();
    cl_hash();
    send(s, s.ClearCode);
    if (ent >= 0) {
        count = 1;
        int c;
        while (pixels.next(&c)) {
            ++count;
            c &= 0xFF;
            const int32_t fcode = (static_cast<int32_t>(c) << maxbits) + ent;
            int i = (c << hshift) ^ ent;
            // The first slot, then the secondary probe: a slot that holds fcode ends the
            // search, and so does an empty one (-1); a slot holding the string 0 ends it
            // only after the first step.
            const int disp = i == 0 ? 1 : hsize - i;
            int32_t h = htab[i];
            if (h != fcode && h >= 0) {
                do {
                    i -= disp;
                    i += (i >> 31) & hsize; // below 0: add 5003
                    h = htab[i];
                } while (h != fcode && h > 0);
            }
            if (h == fcode) {
                ent = codetab[i];
                continue;
            }
            // A new string: send the known part and enter the new one.
            send(s, ent);
            ent = c;
            if (s.free_ent < maxmaxcode) {
                codetab[i] = static_cast<uint16_t>(s.free_ent++);
                htab[i] = fcode;
            } else {
                cl_block(s);
            }
        }
        send(s, ent);
    }
    send(s, s.EOFCode);
    state = s;
    return count;
}

} // namespace

void output(int code) {
    send(state, code);
}

long compress_from(int init_bits, gif_sink* outfile, pixel_source source) {
    if (source == NextEntry) {
        Grid_pixels grid;
        return encode(init_bits, outfile, grid);
    }
    Source_pixels pixels{source};
    return encode(init_bits, outfile, pixels);
}

long compress(int init_bits, gif_sink* outfile, int TYPE) {
    return compress_from(init_bits, outfile, TYPE == 12 ? PrtEntry : NextEntry);
}
