// The LZW encoder: variable-width codes of code size + 1 up to 12 bits in data
// sub-blocks, strings found through an open-addressed hash table of 5003 slots (a prime)
// probed by a secondary step.
#include "chart/encoder.h"

#include <memory>

namespace chart {

namespace {

constexpr int maxbits = 12;      // the widest code
constexpr int maxmaxcode = 4096; // the first code never assigned
constexpr int hsize = 5003;      // hash table slots
constexpr int hshift = 4;        // 8 - the doublings that take hsize to 65536
constexpr int BLOCK_BYTES = 254; // data bytes in a full sub-block

constexpr uint32_t masks[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F,
                                0x003F, 0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF,
                                0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

int max_code(int bits) {
    return (1 << bits) - 1;
}

// The strings known so far and the data sub-block being filled.
struct Tables {
    int32_t htab[hsize];     // pixel * 4096 + prefix code, or -1 for an empty slot
    uint16_t codetab[hsize]; // the code of the string in the same slot
    uint8_t accum[256];      // the data sub-block being filled
};

// The encoder's state. The encoding loop works on a copy of its own in locals, which the
// stores into the sub-block cannot touch.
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
    Byte_sink* g_outfile = nullptr;
    Tables* t = nullptr;
};

// Writes out the sub-block, if it holds anything: its count, then its bytes.
inline void flush_char(Encoder_state& s) {
    if (s.a_count > 0) {
        s.g_outfile->put(s.a_count);
        s.g_outfile->write(s.t->accum, static_cast<std::size_t>(s.a_count));
        s.a_count = 0;
    }
}

inline void char_out(Encoder_state& s, int c) {
    s.t->accum[s.a_count++] = static_cast<uint8_t>(c);
    if (s.a_count >= BLOCK_BYTES) flush_char(s);
}

// Sends a code: its bits after those not yet written, the whole bytes into the sub-block,
// the width for the next code; after the end code the last bits and the sub-block.
inline void send(Encoder_state& s, int code) {
    uint8_t* accum = s.t->accum;
    // The bits kept and the code above them (the whole accumulator when none are kept).
    s.cur_accum = (s.cur_accum & masks[s.cur_bits]) | static_cast<uint32_t>(code) << s.cur_bits;
    s.cur_bits += s.n_bits;
    // At most 19 bits are waiting: their one or two whole bytes go into the sub-block at
    // once (the place after a single byte is written too, and taken up by the next).
    accum[s.a_count] = static_cast<uint8_t>(s.cur_accum);
    accum[s.a_count + 1] = static_cast<uint8_t>(s.cur_accum >> 8);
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
        s.g_outfile->flush();
        s.cur_accum = 0;
        s.cur_bits = 0;
    }
}

void cl_hash(Tables& t) {
    for (int32_t& slot : t.htab)
        slot = -1;
}

// The table is full: start it afresh and tell the reader so.
void cl_block(Encoder_state& s) {
    cl_hash(*s.t);
    s.free_ent = s.ClearCode + 2;
    s.clear_flg = 1;
    send(s, s.ClearCode);
}

// Encodes the pixels of one run after ent, the string so far; returns the new ent.
inline int encode_run(Encoder_state& s, const uint8_t* p, const uint8_t* end, int ent) {
    Tables& t = *s.t;
    for (; p != end; ++p) {
        const int c = *p;
        const int32_t fcode = (static_cast<int32_t>(c) << maxbits) + ent;
        int i = (c << hshift) ^ ent;
        // The first slot, then the secondary probe: a slot that holds fcode ends the
        // search, and so does an empty one (-1); a slot holding the string 0 ends it only
        // after the first step.
        const int disp = i == 0 ? 1 : hsize - i;
        int32_t h = t.htab[i];
        if (h != fcode && h >= 0) {
            do {
                i -= disp;
                i += (i >> 31) & hsize; // below 0: add 5003
                h = t.htab[i];
            } while (h != fcode && h > 0);
        }
        if (h == fcode) {
            ent = t.codetab[i];
            continue;
        }
        // A new string: send the known part and enter the new one.
        send(s, ent);
        ent = c;
        if (s.free_ent < maxmaxcode) {
            t.codetab[i] = static_cast<uint16_t>(s.free_ent++);
            t.htab[i] = fcode;
        } else {
            cl_block(s);
        }
    }
    return ent;
}

} // namespace

long encode_image(Byte_sink& out, int code_size, const Pixel_runs& next_run) {
    out.put(code_size);
    auto tables = std::make_unique_for_overwrite<Tables>();
    Encoder_state s;
    s.g_outfile = &out;
    s.t = tables.get();
    s.g_init_bits = s.n_bits = code_size + 1;
    s.maxcode = max_code(s.n_bits);
    s.ClearCode = 1 << code_size;
    s.EOFCode = s.ClearCode + 1;
    s.free_ent = s.ClearCode + 2;

    long count = 0;
    std::span<const uint8_t> run = next_run();
    cl_hash(*s.t);
    send(s, s.ClearCode);
    if (!run.empty()) {
        int ent = run[0];
        count = static_cast<long>(run.size());
        ent = encode_run(s, run.data() + 1, run.data() + run.size(), ent);
        for (;;) {
            run = next_run();
            if (run.empty()) break;
            count += static_cast<long>(run.size());
            ent = encode_run(s, run.data(), run.data() + run.size(), ent);
        }
        send(s, ent);
    }
    send(s, s.EOFCode);
    out.put(0); // block terminator
    return count;
}

} // namespace chart
