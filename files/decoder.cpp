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
#include <vector>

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
constexpr int COPY_CHUNK = 16; // strings up to this long are copied in one move
// The output buffer starts with every root pixel (code k at place k, for code sizes up
// to 9) and a zero pixel just before the image (see run_decode); the image follows.
constexpr int ROOT_PLACES = 512;
constexpr int IMAGE_START = ROOT_PLACES + COPY_CHUNK;
// Images up to this many pixels are kept whole while they are decoded.
constexpr long WHOLE_IMAGE = 1L << 22;

gif_source* input = nullptr; // the source of the decode running
int clear;                   // the clear code
int ending;                  // the end code
int newcodes;                // the first table code
int slot;                    // the next free table code
int top_slot;                // 2^curr_size: the width grows when slot reaches it
// The string table, in one place so that the decoding loop reaches every part of it
// from one address.
struct String_table {
    uint16_t prefix[MAX_CODES];
    unsigned char suffix[MAX_CODES];
    uint16_t length[MAX_CODES];       // pixels in each code's string
    unsigned char root_of[MAX_CODES]; // the first pixel of each code's string
    // Where each code's string stands in the output buffer, so that it is copied instead
    // of unwound through the prefix chain; null once the rows holding it have left the
    // buffer. Entry 4096 takes the place a full table would give its next code.
    const unsigned char* earlier[MAX_CODES + 1];
};
String_table table;

// The image data with its sub-blocks joined, and room after it for the reader's loads of
// eight bytes. Kept from one decode to the next.
std::vector<unsigned char> joined;
constexpr std::size_t PADDING = 8;

const long code_mask[MAX_BITS + 1] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F,
                                      0x007F, 0x00FF, 0x01FF, 0x03FF, 0x07FF, 0x0FFF};

// Reads the data sub-blocks into joined, up to the block terminator (an empty sub-block)
// or the end of the file, whichever comes first; returns the number of data bytes.
std::size_t join_sub_blocks(gif_source* src) {
    std::size_t size = 0;
    for (;;) {
        int count = source_getc(src);
        if (count <= 0) break;
        if (joined.size() < size + 255 + PADDING) joined.resize((size + 255 + PADDING) * 2);
        std::size_t got = source_read(src, joined.data() + size, static_cast<std::size_t>(count));
        size += got;
        if (got < static_cast<std::size_t>(count)) break;
    }
    if (joined.size() < size + PADDING) joined.resize(size + PADDING);
    std::memset(joined.data() + size, 0, PADDING);
    return size;
}

// Codes are taken least significant bit first from the joined data bytes.
struct Code_reader {
    const unsigned char* data = nullptr;
    uint64_t bit = 0;  // the next bit to take
    uint64_t bits = 0; // bits in the data
    int curr_size = 0; // current code width
    uint64_t mask = 0; // code_mask[curr_size]

    void set_width(int width) {
        curr_size = width;
        mask = static_cast<uint64_t>(code_mask[width]);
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

Code_reader reader; // the reader of the decode running, for get_next_code

// The decoder's output buffer, kept from one decode to the next.
std::vector<unsigned char> output_buffer;

// The decoder's output: the roots, then a window of the image in the order
// decoded. The window is the whole image when that is not too large; else it moves on,
// dropping the rows already handed on, whenever it is full.
struct Output {
    unsigned char* data = nullptr;
    unsigned char* image = nullptr; // the window's first pixel
    int rowlen = 0;                 // pixels per row
    long window = 0;                // pixels the window holds before it moves on
    unsigned char* row_start = nullptr;
    unsigned char* row_end = nullptr;

    bool allocate(int row_length, int rows) {
        rowlen = row_length;
        long pixels = static_cast<long>(rowlen) * (rows > 0 ? rows : 1);
        if (pixels <= WHOLE_IMAGE) {
            window = pixels;
        } else {
            long chunk = 16384 / rowlen;
            window = rowlen * (chunk < 1 ? 1 : chunk);
        }
        size_t size =
            static_cast<size_t>(IMAGE_START + window + rowlen + MAX_CODES + 2 * COPY_CHUNK);
        try {
            if (output_buffer.size() < size) output_buffer.resize(size);
        } catch (const std::bad_alloc&) {
            return false;
        }
        data = output_buffer.data();
        for (int k = 0; k < ROOT_PLACES; ++k)
            data[k] = static_cast<unsigned char>(k);
        image = row_start = data + IMAGE_START;
        image[-1] = 0;
        row_end = row_start + rowlen;
        return true;
    }
    // Once the window is full the rows handed on leave it; next is the place of the next
    // pixel, and is moved with the rest. Strings that stood in the rows dropped can no
    // longer be copied.
    void move_on(unsigned char*& next) {
        if (row_start - image < window) return;
        const long dropped = row_start - image;
        std::memmove(image, row_start, static_cast<size_t>(next - row_start));
        for (const unsigned char*& e : table.earlier) {
            if (e == nullptr || e < image - 1) continue; // a root
            e = e - dropped < image ? nullptr : e - dropped;
        }
        next -= dropped;
        row_start = image;
        row_end = row_start + rowlen;
    }
};

struct Decode_run {
    Output out;
    row_consumer consumer;
    int INTERLACED;
    int first_row = 1;

    // Hands on every complete row; the consumer's negative result stops the decode.
    int rows_done(unsigned char*& next) {
        while (next >= out.row_end) {
            int r = consumer(out.row_start, out.rowlen, INTERLACED, first_row);
            if (r < 0) return r;
            first_row = 0;
            out.row_start = out.row_end;
            out.row_end += out.rowlen;
        }
        out.move_on(next);
        return 0;
    }

    // At the end code: the last, shorter row if pixels are left over.
    int last_row(const unsigned char* next) {
        int left = static_cast<int>(next - out.row_start);
        if (left == 0) return 0;
        return consumer(out.row_start, left, INTERLACED, first_row);
    }
};

// Writes the string of code (a defined code below slot) at p by its prefix chain, last
// pixel first.
void unwind_string(unsigned char* p, int code) {
    int n = table.length[code];
    unsigned char* q = p + n - 1;
    while (--n > 0) {
        *q-- = table.suffix[code];
        code = table.prefix[code];
    }
    *q = static_cast<unsigned char>(code);
}

// Writes the n pixels of code's string at p.
inline void put_string(unsigned char* p, int code, int n) {
    const unsigned char* from = table.earlier[code];
    if (n <= COPY_CHUNK && from != nullptr) {
        // The earlier string ends before p: a move of the whole chunk may carry a few
        // bytes past the string, which later pixels overwrite.
        unsigned char chunk[COPY_CHUNK];
        std::memcpy(chunk, from, COPY_CHUNK);
        std::memcpy(p, chunk, COPY_CHUNK);
    } else if (from != nullptr) {
        std::memcpy(p, from, static_cast<size_t>(n));
    } else {
        unwind_string(p, code);
    }
}

// The state of a decode between codes.
struct Decode_state {
    Code_reader r;
    unsigned char* next = nullptr; // where the next string goes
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
inline void enter_string(Decode_state& s, int c, int root) {
    if (s.next_slot < s.top) {
        const int k = s.next_slot;
        table.suffix[k] = static_cast<unsigned char>(root);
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

// One code of any kind: the clear and end codes, the code being defined, strings of any
// length, strings whose rows have left the buffer. FINISHED at the end of the data or at
// the end code, with the result in result.
Step any_code(Decode_run& run, Decode_state& s, int* result) {
    int c = s.r.next();
    if (c < 0) return FINISHED;
    unsigned char* p = s.next;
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
            *result = run.last_row(s.next);
            return FINISHED;
        }
        if (c >= s.next_slot) c = 0;
        s.oc = c;
        *p = static_cast<unsigned char>(c);
        n = 1;
    } else if (c < s.next_slot) {
        n = table.length[c];
        put_string(p, c, n);
        enter_string(s, c, table.root_of[c]);
    } else {
        // The code being defined now (or one beyond the table, taken as that one): the
        // old code's string followed by its first pixel.
        n = table.length[s.oc];
        const int root = table.root_of[s.oc];
        put_string(p, s.oc, n);
        p[n++] = static_cast<unsigned char>(root);
        enter_string(s, s.next_slot, root);
    }
    table.earlier[s.next_slot] = p; // the next entry begins with this string
    s.next = p + n;
    return GO_ON;
}

// Decodes codes until the data or the end code ends the image. Most codes are roots or
// short strings still in the buffer: the inner loop takes those with its state in locals
// and makes no call, so that the locals stay in registers; any other code, and every
// complete row, goes through the calls outside it.
int run_decode(Decode_run& run, int code_size) {
    Output& out = run.out;
    Decode_state s;
    s.r = reader;
    s.r.set_width(code_size + 1);
    s.code_size = code_size;
    s.clear_code = 1 << code_size;
    s.first_code = s.clear_code + 2;
    s.next_slot = s.first_code;
    s.top = 1 << s.r.curr_size;
    for (int k = 0; k < s.first_code; ++k) {
        table.prefix[k] = 0;
        table.suffix[k] = static_cast<unsigned char>(k);
        table.length[k] = 1;
        table.root_of[k] = static_cast<unsigned char>(k);
        table.earlier[k] = k < ROOT_PLACES ? out.data + k : nullptr;
    }
    // Data that does not begin with a clear code makes its first entry of code 0 (the old
    // code at the start) and the first pixel: the zero before the image and the image's
    // first pixel.
    table.earlier[s.first_code] = out.image - 1;
    s.next = out.image;
    int result = 0;

    for (;;) {
        {
            Decode_state f = s; // the inner loop's copy
            unsigned char* const row_end = out.row_end;
            for (;;) {
                uint64_t word;
                std::memcpy(&word, f.r.data + (f.r.bit >> 3), sizeof word);
                const int c = static_cast<int>((word >> (f.r.bit & 7)) & f.r.mask);
                if (f.r.bit + static_cast<uint64_t>(f.r.curr_size) > f.r.bits) break;
                int n, root;
                if (c < f.clear_code) {
                    *f.next = static_cast<unsigned char>(c);
                    n = 1;
                    root = c;
                } else if (c >= f.first_code && c < f.next_slot && table.length[c] <= COPY_CHUNK &&
                           table.earlier[c] != nullptr) {
                    n = table.length[c];
                    root = table.root_of[c];
                    unsigned char chunk[COPY_CHUNK];
                    std::memcpy(chunk, table.earlier[c], COPY_CHUNK);
                    std::memcpy(f.next, chunk, COPY_CHUNK);
                } else {
                    break;
                }
                f.r.bit += static_cast<uint64_t>(f.r.curr_size);
                enter_string(f, c, root);
                table.earlier[f.next_slot] = f.next;
                f.next += n;
                if (f.next >= row_end) break;
            }
            s = f;
        }
        if (s.next >= out.row_end) {
            result = run.rows_done(s.next);
            if (result < 0) break;
            continue;
        }
        if (any_code(run, s, &result) == FINISHED) break;
        if (s.next >= out.row_end) {
            result = run.rows_done(s.next);
            if (result < 0) break;
        }
    }
    clear = s.clear_code;
    ending = s.clear_code + 1;
    newcodes = s.first_code;
    slot = s.next_slot;
    top_slot = s.top;
    reader = s.r;
    return result;
}

} // namespace

int get_next_code() {
    if (input == nullptr) return -1;
    return reader.next();
}

int decode_image(gif_source* gif_input, int INTERLACED, row_consumer consumer) {
    int code_size = source_getc(gif_input);
    if (code_size < 0) return code_size;
    if (code_size < 2 || code_size > 9) return -20;

    input = gif_input;
    std::size_t data_bytes = 0;
    try {
        data_bytes = join_sub_blocks(gif_input);
    } catch (const std::bad_alloc&) {
        input = nullptr;
        return -10;
    }
    reader.bits = 8 * static_cast<uint64_t>(data_bytes);
    reader.data = joined.data();
    reader.bit = 0;
    int result = 0;
    // An image without pixels across gives no rows: its data is passed over.
    if (Image_width > 0) {
        Decode_run run;
        run.consumer = consumer;
        run.INTERLACED = INTERLACED;
        if (!run.out.allocate(Image_width, Image_height)) {
            input = nullptr;
            return -10;
        }
        result = run_decode(run, code_size);
    }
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
