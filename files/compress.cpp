// The LZW encoder: variable-width codes of 9 (or code size + 1) up to 12 bits in data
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
int free_ent;            // the next code to assign
int clear_flg;           // a clear code was sent and the width is still to be reset
int n_bits;              // the current code width
int maxcode;             // the largest code of that width
int g_init_bits;         // the initial code width
int ClearCode;
int EOFCode;
uint32_t cur_accum = 0; // bits not yet written, least significant first
int cur_bits = 0;
const unsigned long masks[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F,
                                 0x003F, 0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF,
                                 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};
unsigned char accum[256]; // the data sub-block being filled
int a_count;
gif_sink* g_outfile = nullptr;

int max_code(int bits) {
    return (1 << bits) - 1;
}

void char_init() {
    a_count = 0;
}

// Writes out the sub-block, if it holds anything: its count, then its bytes.
void flush_char() {
    if (a_count > 0) {
        sink_putc(g_outfile, a_count);
        sink_write(g_outfile, accum, static_cast<std::size_t>(a_count));
        a_count = 0;
    }
}

inline void char_out(int c) {
    accum[a_count++] = static_cast<unsigned char>(c);
    if (a_count >= BLOCK_BYTES) flush_char();
}

void cl_hash() {
    for (int32_t& slot : htab)
        slot = -1;
}

// The table is full: start it afresh and tell the reader so.
void cl_block() {
    cl_hash();
    free_ent = ClearCode + 2;
    clear_flg = 1;
    output(ClearCode);
}

} // namespace

void output(int code) {
    cur_accum &= static_cast<uint32_t>(masks[cur_bits]);
    if (cur_bits > 0)
        cur_accum |= static_cast<uint32_t>(code) << cur_bits;
    else
        cur_accum = static_cast<uint32_t>(code);
    cur_bits += n_bits;
    while (cur_bits >= 8) {
        char_out(static_cast<int>(cur_accum & 0xFF));
        cur_accum >>= 8;
        cur_bits -= 8;
    }

    if (free_ent > maxcode || clear_flg) {
        if (clear_flg) {
            n_bits = g_init_bits;
            maxcode = max_code(n_bits);
            clear_flg = 0;
        } else {
            ++n_bits;
            maxcode = n_bits == maxbits ? maxmaxcode : max_code(n_bits);
        }
    }

    if (code == EOFCode) {
        if (cur_bits > 0) char_out(static_cast<int>(cur_accum & 0xFF));
        flush_char();
        sink_flush(g_outfile);
        cur_accum = 0;
        cur_bits = 0;
    }
}

long compress_from(int init_bits, gif_sink* outfile, pixel_source source) {
    g_outfile = outfile;
    g_init_bits = n_bits = init_bits;
    maxcode = max_code(n_bits);
    ClearCode = 1 << (init_bits - 1);
    EOFCode = ClearCode + 1;
    free_ent = ClearCode + 2;
    clear_flg = 0;
    char_init();

    int ent = source(1);
    cl_hash();
    output(ClearCode);
    if (ent < 0) {
        output(EOFCode);
        return 0;
    }
    long pixels = 1;

    int c;
    while ((c = source(0)) >= 0) {
        ++pixels;
        c &= 0xFF;
        const int32_t fcode = (static_cast<int32_t>(c) << maxbits) + ent;
        int i = (c << hshift) ^ ent;
        if (htab[i] == fcode) {
            ent = codetab[i];
            continue;
        }
        if (htab[i] >= 0) {
            const int disp = i == 0 ? 1 : hsize - i;
            bool found = false;
            do {
                i -= disp;
                if (i < 0) i += hsize;
                if (htab[i] == fcode) {
                    found = true;
                    break;
                }
            } while (htab[i] > 0);
            if (found) {
                ent = codetab[i];
                continue;
            }
        }
        // A new string: send the known part and enter the new one.
        output(ent);
        ent = c;
        if (free_ent < maxmaxcode) {
            codetab[i] = static_cast<uint16_t>(free_ent++);
            htab[i] = fcode;
        } else {
            cl_block();
        }
    }
    output(ent);
    output(EOFCode);
    return pixels;
}

long compress(int init_bits, gif_sink* outfile, int TYPE) {
    return compress_from(init_bits, outfile, TYPE == 12 ? PrtEntry : NextEntry);
}
