// The LZW encoder: variable-width codes of code size + 1 up to 12 bits in data
// sub-blocks, strings found through an open-addressed hash table of 5003 slots (a prime)
// probed by a secondary step.
//
// For code sizes up to 4 (the print image's 16 colours, 16-colour pictures) a direct table
// of each string's 16 children finds strings faster than the hash's probing. The files
// must stay exactly those the hash makes, and the hash has one quirk: its probe stops at
// a slot holding the string of two 0 pixels (whose hash code is 0) as if the slot were
// empty, so once that string sits away from its first slot, later strings whose probe
// passes it are not found and are entered again. That string is displaced only when its
// first slot, 0, already holds another string, which only a string whose own first slot
// is 0 can do. Until then the two tables find the same strings; when it would happen,
// the hash table is rebuilt from the strings in the order they were entered (the order
// that placed them) and takes over until the next clear.
#include "chart/encoder.h"

#include <cstring>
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

constexpr int small_alphabet = 16; // pixel values the direct table holds children for

// The strings of small alphabets: each string's child by a pixel value below 16 (0 when
// there is none: no string of two pixels or more has a code that low), and the string
// each code stands for (its prefix code and last pixel), to rebuild the hash from.
struct Child_table {
    uint16_t child[maxmaxcode][small_alphabet];
    uint16_t prefix[maxmaxcode];
    uint8_t pixel[maxmaxcode];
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
    Child_table* children = nullptr; // for code sizes up to 4, else null
    bool direct = false;             // the direct table finds the strings (since the clear)
    bool slot0_taken = false;        // a string other than "0 0" has hash slot 0
    bool has_00 = false;             // the string of two 0 pixels is known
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

// The first hash slot of the string of prefix ent and pixel c.
inline int first_slot(int c, int ent) {
    return (c << hshift) ^ ent;
}

// The hash slot where the search for a string ends: the slot holding it, or the one it is
// to be entered in.
inline int probe(const Tables& t, int c, int ent) {
    const int32_t fcode = (static_cast<int32_t>(c) << maxbits) + ent;
    int i = first_slot(c, ent);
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
    return i;
}

// The direct table starts afresh (only strings with codes below free_ent have children).
void clear_children(Encoder_state& s) {
    std::memset(s.children->child, 0,
                sizeof(s.children->child[0]) * static_cast<size_t>(s.free_ent));
    s.direct = true;
    s.slot0_taken = false;
    s.has_00 = false;
}

// The hash takes over from the direct table: its strings entered in code order, as the
// hash would have placed them.
void hash_from_children(Encoder_state& s) {
    Tables& t = *s.t;
    cl_hash(t);
    for (int code = s.ClearCode + 2; code < s.free_ent; ++code) {
        const int c = s.children->pixel[code];
        const int ent = s.children->prefix[code];
        const int i = probe(t, c, ent);
        t.htab[i] = (static_cast<int32_t>(c) << maxbits) + ent;
        t.codetab[i] = static_cast<uint16_t>(code);
    }
    s.direct = false;
}

// The table is full: start it afresh and tell the reader so.
void cl_block(Encoder_state& s) {
    // The hash is rebuilt whenever it takes over from the direct table.
    if (s.children != nullptr)
        clear_children(s);
    else
        cl_hash(*s.t);
    s.free_ent = s.ClearCode + 2;
    s.clear_flg = 1;
    send(s, s.ClearCode);
}

// One pixel c after ent, the string so far, through the hash table: the code of the
// longer string when it is known; else the known part is sent, the longer string entered
// and c begins the next. Returns the new string so far.
inline int hashed_step(Encoder_state& s, int c, int ent) {
    Tables& t = *s.t;
    const int i = probe(t, c, ent);
    const int32_t fcode = (static_cast<int32_t>(c) << maxbits) + ent;
    if (t.htab[i] == fcode) return t.codetab[i];
    // A new string: send the known part and enter the new one.
    send(s, ent);
    if (s.free_ent < maxmaxcode) {
        t.codetab[i] = static_cast<uint16_t>(s.free_ent++);
        t.htab[i] = fcode;
    } else {
        cl_block(s);
    }
    return c;
}

// Encodes the pixels of one run after ent, the string so far; returns the new ent.
inline int encode_run(Encoder_state& s, const uint8_t* p, const uint8_t* end, int ent) {
    for (; p != end; ++p)
        ent = hashed_step(s, *p, ent);
    return ent;
}

// The same through the direct table while it can stand for the hash (see the top of the
// file), through the hash from the moment it cannot until the next clear: a pixel value
// of 16 or more (the image data then holds values its code size cannot show), or the
// string "0 0" to be entered while slot 0 is taken.
int encode_run_small(Encoder_state& s, const uint8_t* p, const uint8_t* end, int ent) {
    Child_table& k = *s.children;
    for (; p != end; ++p) {
        const int c = *p;
        if (!s.direct) {
            ent = hashed_step(s, c, ent);
            continue;
        }
        if (c < small_alphabet) {
            const int known = k.child[ent][c];
            if (known != 0) {
                ent = known;
                continue;
            }
        }
        const bool is_00 = c == 0 && ent == 0;
        if (c >= small_alphabet || (is_00 && s.slot0_taken)) {
            hash_from_children(s);
            ent = hashed_step(s, c, ent);
            continue;
        }
        // A new string: send the known part and enter the new one.
        send(s, ent);
        if (s.free_ent < maxmaxcode) {
            const int code = s.free_ent++;
            k.child[ent][c] = static_cast<uint16_t>(code);
            k.prefix[code] = static_cast<uint16_t>(ent);
            k.pixel[code] = static_cast<uint8_t>(c);
            if (is_00)
                s.has_00 = true;
            else if (first_slot(c, ent) == 0 && !s.has_00)
                s.slot0_taken = true;
        } else {
            cl_block(s);
        }
        ent = c;
    }
    return ent;
}

} // namespace

long encode_image(Byte_sink& out, int code_size, const Pixel_runs& next_run, String_lookup lookup) {
    out.put(code_size);
    auto tables = std::make_unique_for_overwrite<Tables>();
    std::unique_ptr<Child_table> children;
    if (code_size <= 4 && lookup == String_lookup::fastest)
        children = std::make_unique_for_overwrite<Child_table>();
    Encoder_state s;
    s.g_outfile = &out;
    s.t = tables.get();
    s.children = children.get();
    const auto encode = s.children != nullptr ? encode_run_small : encode_run;
    s.g_init_bits = s.n_bits = code_size + 1;
    s.maxcode = max_code(s.n_bits);
    s.ClearCode = 1 << code_size;
    s.EOFCode = s.ClearCode + 1;
    s.free_ent = s.ClearCode + 2;

    long count = 0;
    std::span<const uint8_t> run = next_run();
    if (s.children != nullptr) {
        s.free_ent = maxmaxcode; // the whole direct table starts empty
        clear_children(s);
        s.free_ent = s.ClearCode + 2;
    }
    cl_hash(*s.t);
    send(s, s.ClearCode);
    if (!run.empty()) {
        int ent = run[0];
        count = static_cast<long>(run.size());
        ent = encode(s, run.data() + 1, run.data() + run.size(), ent);
        for (;;) {
            run = next_run();
            if (run.empty()) break;
            count += static_cast<long>(run.size());
            ent = encode(s, run.data(), run.data() + run.size(), ent);
        }
        send(s, ent);
    }
    send(s, s.EOFCode);
    out.put(0); // block terminator
    return count;
}

} // namespace chart
