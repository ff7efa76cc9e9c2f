// The file writer.
#include "files/encoder.h"

void sink_to_file(gif_sink* sink, std::FILE* file) {
    sink->file = file;
    sink->memory = nullptr;
    sink->failed = false;
    sink->count = 0;
}

void sink_to_memory(gif_sink* sink, std::vector<unsigned char>* memory) {
    sink->file = nullptr;
    sink->memory = memory;
    sink->failed = false;
    sink->count = 0;
}

bool sink_flush(gif_sink* sink) {
    if (sink->count > 0) {
        if (sink->file != nullptr) {
            if (!sink->failed &&
                std::fwrite(sink->buffer, 1, sink->count, sink->file) != sink->count)
                sink->failed = true;
        } else if (sink->memory != nullptr) {
            sink->memory->insert(sink->memory->end(), sink->buffer, sink->buffer + sink->count);
        }
        sink->count = 0;
    }
    return !sink->failed;
}

void sink_write(gif_sink* sink, const void* data, std::size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < n; ++k)
        sink_putc(sink, p[k]);
}

int Save_now(int) {
    return 1;
}
int write_chart_image(gif_sink*, int) {
    return 0;
}
void Putword(int w, gif_sink* fp) {
    sink_putc(fp, w & 0xFF);
    sink_putc(fp, (w >> 8) & 0xFF);
}
int NextEntry(int) {
    return -1;
}
