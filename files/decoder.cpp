// The LZW decoder of the image data and the chart grid's row consumer.
//
// Codes are taken least significant bit first from the data sub-blocks. Each code's
// string is written straight into the output buffer, last pixel first, by following the
// prefix chain; the table keeps every string's length so that the place of its first
// pixel is known before the walk. Complete rows go to the row consumer.
#include "files/decoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "grid/findrow.h"
#include "platform/graphics.h"
#include "print/loadprt.h"
#include "shell/initiali.h"

// ---- the byte source ----

void source_from_memory(gif_source* src, const void* data, std::size_t size) {
    src->file = nullptr;
    src->next = static_cast<const unsigned char*>(data);
    src->end = src->next + size;
}

void source_from_file(gif_source* src, std::FILE* file) {
    src->file = file;
    src->next = src->end = src->buffer;
}

int source_refill(gif_source* src) {
    if (src->file == nullptr) return -1;
    std::size_t n = std::fread(src->buffer, 1, GIF_SOURCE_BUFFER, src->file);
    src->next = src->buffer;
    src->end = src->buffer + n;
    if (n == 0) return -1;
    return *src->next++;
}

std::size_t source_read(gif_source* src, unsigned char* to, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        std::size_t have = static_cast<std::size_t>(src->end - src->next);
        if (have == 0) {
            int c = source_refill(src);
            if (c < 0) break;
            to[got++] = static_cast<unsigned char>(c);
            continue;
        }
        std::size_t take = have < n - got ? have : n - got;
        std::memcpy(to + got, src->next, take);
        src->next += take;
        got += take;
    }
    return got;
}

// ---- decoder state, set afresh by each decode ----

namespace {

constexpr int MAX_CODES = 4096;
constexpr int MAX_BITS = 12;
constexpr int LOOKAHEAD = 8; // bytes read at once past the sub-block's data

gif_source* input = nullptr; // the source of the decode running
int curr_size;               // current code width
int clear;                   // the clear code
int ending;                  // the end code
int newcodes;                // the first table code
int slot;                    // the next free table code
int top_slot;                // 2^curr_size: the width grows when slot reaches it
uint16_t prefix[MAX_CODES];
unsigned char suffix[MAX_CODES];
uint16_t length[MAX_CODES]; // pixels in each code's string

// The current sub-block, with room for the bytes that the bit reader takes eight at a
// time (those past the sub-block's count are never used).
unsigned char byte_buff[256 + LOOKAHEAD];
const unsigned char* pbytes; // next unread byte of byte_buff
int navail_bytes;            // bytes of the sub-block not yet taken
uint64_t bit_accum;          // bits read but not yet taken, least significant first
int nbits_left;              // number of them
bool data_ended;             // the data has ended: end of the file or an empty sub-block

const long code_mask[MAX_BITS + 1] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F,
                                      0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF, 0x0FFF};

// Reads the next sub-block into byte_buff. An empty sub-block (the block terminator) ends
// the data like the end of the file: what follows it belongs to the next block.
bool next_block() {
    if (data_ended) return false;
    int count = source_getc(input);
    if (count <= 0) {
        data_ended = true;
        return false;
    }
    navail_bytes = static_cast<int>(source_read(input, byte_buff, static_cast<size_t>(count)));
    pbytes = byte_buff;
    if (navail_bytes == 0) {
        data_ended = true;
        return false;
    }
    return true;
}

// Tops up bit_accum to at least curr_size bits; false when the data ends first.
inline bool fill_bits() {
    while (nbits_left < curr_size) {
        if (navail_bytes == 0 && !next_block()) return false;
        if (navail_bytes >= LOOKAHEAD && nbits_left <= 56) {
            uint64_t word;
            std::memcpy(&word, pbytes, sizeof word);
            int take = (63 - nbits_left) >> 3;
            if (take > navail_bytes) take = navail_bytes;
            if (take < LOOKAHEAD) word &= (uint64_t{1} << (8 * take)) - 1;
            bit_accum |= word << nbits_left;
            pbytes += take;
            navail_bytes -= take;
            nbits_left += 8 * take;
        } else {
            bit_accum |= static_cast<uint64_t>(*pbytes++) << nbits_left;
            --navail_bytes;
            nbits_left += 8;
        }
    }
    return true;
}

inline int next_code() {
    if (nbits_left < curr_size && !fill_bits()) return -1;
    int code = static_cast<int>(bit_accum & static_cast<uint64_t>(code_mask[curr_size]));
    bit_accum >>= curr_size;
    nbits_left -= curr_size;
    return code;
}

// The decoder's own output buffer: complete rows are handed on from row_start, and the
// string being decoded is written at pos. Besides a run of rows it has room for the
// longest string a table can hold.
struct Row_buffer {
    unsigned char* data = nullptr;
    int rowlen = 0; // pixels per row (0: the image has no pixels; they are dropped)
    int region = 0; // rows are moved back to the start once row_start passes this
    int pos = 0;
    int row_start = 0;
    ~Row_buffer() { delete[] data; }
    bool allocate(int row_length) {
        rowlen = row_length > 0 ? row_length : 0;
        int rows = rowlen > 0 ? 16384 / rowlen : 0;
        if (rows < 1) rows = 1;
        region = rowlen * rows;
        data = new (std::nothrow) unsigned char[region + rowlen + MAX_CODES + LOOKAHEAD];
        return data != nullptr;
    }
};

struct Decode_run {
    Row_buffer out;
    row_consumer consumer;
    int INTERLACED;
    int first_row = 1;

    // Hands on every complete row; the consumer's negative result stops the decode.
    int rows_done() {
        if (out.rowlen == 0) {
            out.pos = 0;
            return 0;
        }
        while (out.pos - out.row_start >= out.rowlen) {
            int r = consumer(out.data + out.row_start, out.rowlen, INTERLACED, first_row);
            if (r < 0) return r;
            first_row = 0;
            out.row_start += out.rowlen;
        }
        if (out.row_start >= out.region) {
            std::memmove(out.data, out.data + out.row_start,
                         static_cast<size_t>(out.pos - out.row_start));
            out.pos -= out.row_start;
            out.row_start = 0;
        }
        return 0;
    }

    // At the end code: the last, shorter row if pixels are left over.
    int last_row() {
        int left = out.pos - out.row_start;
        if (out.rowlen == 0 || left == 0) return 0;
        return consumer(out.data + out.row_start, left, INTERLACED, first_row);
    }
};

// Writes the string of code (a defined code below slot) at p; returns its root pixel.
inline int write_string(unsigned char* p, int code) {
    int n = length[code];
    unsigned char* q = p + n - 1;
    while (--n > 0) {
        *q-- = suffix[code];
        code = prefix[code];
    }
    *q = static_cast<unsigned char>(code);
    return code;
}

int run_decode(Decode_run& run, int code_size) {
    curr_size = code_size + 1;
    top_slot = 1 << curr_size;
    clear = 1 << code_size;
    ending = clear + 1;
    slot = newcodes = clear + 2;
    for (int k = 0; k < newcodes; ++k) {
        prefix[k] = 0;
        suffix[k] = static_cast<unsigned char>(k);
        length[k] = 1;
    }
    int oc = 0; // the old code
    int fc = 0; // the first pixel of the last string

    for (;;) {
        int c = next_code();
        if (c < 0) return 0;
        if (c == ending) break;
        unsigned char* p = run.out.data + run.out.pos;
        if (c == clear) {
            curr_size = code_size + 1;
            slot = newcodes;
            top_slot = 1 << curr_size;
            do
                c = next_code();
            while (c == clear);
            if (c < 0) return 0;
            if (c == ending) break;
            if (c >= slot) c = 0;
            oc = fc = c;
            *p = static_cast<unsigned char>(c);
            run.out.pos += 1;
        } else {
            int n;
            int root;
            if (c < slot) {
                n = length[c];
                root = write_string(p, c);
            } else {
                // The code being defined now (or one beyond the table, taken as that
                // one): the old code's string followed by its first pixel.
                n = length[oc] + 1;
                root = write_string(p, oc);
                p[n - 1] = static_cast<unsigned char>(fc);
                c = slot;
            }
            if (slot < top_slot) {
                suffix[slot] = static_cast<unsigned char>(root);
                prefix[slot] = static_cast<uint16_t>(oc);
                length[slot] = static_cast<uint16_t>(length[oc] + 1);
                ++slot;
                fc = root;
                oc = c;
            }
            if (slot >= top_slot && curr_size < MAX_BITS) {
                top_slot <<= 1;
                ++curr_size;
            }
            run.out.pos += n;
        }
        int r = run.rows_done();
        if (r < 0) return r;
    }
    return run.last_row();
}

} // namespace

int get_next_code() {
    if (input == nullptr) return -1;
    return next_code();
}

int decode_image(gif_source* gif_input, int INTERLACED, row_consumer consumer) {
    int code_size = source_getc(gif_input);
    if (code_size < 0) return code_size;
    if (code_size < 2 || code_size > 9) return -20;

    Decode_run run;
    run.consumer = consumer;
    run.INTERLACED = INTERLACED;
    if (!run.out.allocate(Image_width)) return -10;

    input = gif_input;
    navail_bytes = 0;
    nbits_left = 0;
    bit_accum = 0;
    data_ended = false;
    int result = run_decode(run, code_size);
    input = nullptr;
    return result;
}

// ---- the chart grid's row consumer ----

namespace {

int j = 0;       // the grid row the next row goes to
int top = 0;     // the grid row of the image's first row
int bump_up = 1; // rows to advance after each row
int PASS = 1;    // interlace pass, from 1
int rows_taken = 0;

// Clears the grid and centres the new picture in it: the extent, the centre and the
// cursor.
void place_picture() {
    setcolor(15);
    outtextxy(10, 0, "LOADING FILE");
    clear_whole_grid(0);
    bump_up = 1;
    PASS = 1;
    NUM_OF_SYMBOLS = 0;

    const int h = Image_height;
    const int w = Image_width;
    if (h % 2 == 0) {
        TOP = h / 2;
        BOTTOM = -(h / 2 - 1);
        top = (480 - h) / 2;
    } else {
        TOP = (h - 1) / 2;
        BOTTOM = -((h + 1) / 2 - 1);
        top = (481 - h) / 2;
    }
    if (w % 2 == 0) {
        RIGHT = w / 2 - 1;
        LEFT = -(w / 2);
    } else {
        RIGHT = (w - 1) / 2 - 1;
        LEFT = -((w + 1) / 2);
    }
    j = top;

    CENTER_X = RIGHT - (RIGHT - LEFT) / 2;
    CENTER_Y = TOP - (TOP - BOTTOM) / 2;
    center_x = cursor_x = static_cast<float>(CENTER_X);
    center_y = cursor_y = static_cast<float>(CENTER_Y);

    start_j = 240 - TOP;
    start_i = LEFT + 320;
    end_j = 240 - BOTTOM;
    end_i = RIGHT + 320;

    const int H = Horizontal_step_size;
    const int V = Vertical_step_size;
    TOP *= H;
    BOTTOM *= H;
    RIGHT *= V;
    LEFT *= V;

    CENTER_Y = TOP - (TOP - BOTTOM) / 2;
    if (std::fmod(static_cast<double>(CENTER_Y), static_cast<double>(H)) != 0.0) CENTER_Y += H / 2;
    CENTER_X = RIGHT - (RIGHT - LEFT) / 2;
    if (std::fmod(static_cast<double>(CENTER_X), static_cast<double>(V)) != 0.0) CENTER_X += V / 2;
    center_x = static_cast<float>(CENTER_X);
    center_y = static_cast<float>(CENTER_Y);
}

// Once a pass has run past the image's last row the next pass begins; passes that have
// no row in an image this low are passed over.
void next_pass(int h) {
    static const int pass_start[5] = {0, 0, 4, 2, 1};
    static const int pass_step[5] = {0, 8, 8, 4, 2};
    while (j >= top + h && PASS <= 4) {
        ++PASS;
        if (PASS > 4) return;
        j = top + pass_start[PASS];
        bump_up = pass_step[PASS];
    }
}

} // namespace

int Load_Grid(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF) {
    if (RESET_STUFF == 1) {
        place_picture();
        rows_taken = 0;
    }
    ++rows_taken;
    if (INTERLACED && PASS == 1) bump_up = 8;
    outtextxy(j, 20, ".");

    if (PASS <= 4 && j >= start_j && j <= end_j && j < GRID_ROWS) {
        Find_row(j);
        int n = linelen;
        if (n > end_i - start_i + 1) n = end_i - start_i + 1;
        if (n > GRID_COLS - start_i) n = GRID_COLS - start_i;
        unsigned char* row = this_row + start_i;
        long symbols = 0;
        for (int i = 0; i < n; ++i) {
            symbols += pixels[i] != 0;
            row[i] = pixels[i];
        }
        NUM_OF_SYMBOLS += symbols;
    }

    j += bump_up;
    if (INTERLACED) next_pass(Image_height);
    return 0;
}

int grid_rows_loaded() {
    return rows_taken;
}

int decoder(gif_source* gif_input, int INTERLACED, int Which_loader) {
    if (Which_loader == 0) rows_taken = 0;
    return decode_image(gif_input, INTERLACED, Which_loader == 0 ? Load_Grid : Load_Prt_table);
}
