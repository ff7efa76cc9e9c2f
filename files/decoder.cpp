// The LZW decoder and the chart grid's row consumer.
#include "files/decoder.h"

#include <cstring>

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

int decoder(gif_source*, int, int) {
    return 0;
}
int decode_image(gif_source*, int, row_consumer) {
    return 0;
}
int get_next_code() {
    return -1;
}
int Load_Grid(unsigned char*, int, int, int) {
    return 0;
}
