// The file writer: the chart as a picture file (TYPE 10) or a chart file (11), and print
// images (12), written through a byte sink (a file or bytes in memory).
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

// ---- the byte sink ----
constexpr std::size_t GIF_SINK_BUFFER = 16384;
struct gif_sink {
    std::FILE* file = nullptr;                    // written to when not null
    std::vector<unsigned char>* memory = nullptr; // else appended to
    bool failed = false;                          // a write to the file failed
    std::size_t count = 0;                        // bytes waiting in buffer
    unsigned char buffer[GIF_SINK_BUFFER];
};
void sink_to_file(gif_sink* sink, std::FILE* file);
void sink_to_memory(gif_sink* sink, std::vector<unsigned char>* memory);
// Writes out the bytes waiting; false when the sink has failed.
bool sink_flush(gif_sink* sink);
inline void sink_putc(gif_sink* sink, int c) {
    if (sink->count == GIF_SINK_BUFFER) sink_flush(sink);
    sink->buffer[sink->count++] = static_cast<unsigned char>(c);
}
void sink_write(gif_sink* sink, const void* data, std::size_t n);

// ---- pixel sources ----
// re_init 1 for the first pixel of an image; the next pixel (0..255) or -1 at the end.
using pixel_source = int (*)(int re_init);

// ---- operations ----
// The save command: asks for the name in the file list, writes the file beside the old
// one under a temporary name and puts it in the old one's place when it is complete.
// 0 after a completed save; non-zero when the user cancelled or the file could not be
// written (message 24, the old file stays as it was).
int Save_now(int TYPE);
// Writes the file name of kind TYPE in the current directory, safely: under a temporary
// name beside it first, then put in its place. 0 when saved, -1 when the pixel source
// ended early (a print image the user cancelled), 24 when the file could not be written;
// in both failures the file that had the name before is left as it was.
int save_chart_file(const char* name, int TYPE);
// Writes the whole file of kind TYPE (header, chart settings for 11, image data,
// terminator and trailer) to the sink. 0 when every pixel was written, -1 when the pixel
// source ended early (the user cancelled a print image); the sink's failed flag tells
// of write errors.
int write_chart_image(gif_sink* sink, int TYPE);
// w as two bytes, low byte first.
void Putword(int w, gif_sink* fp);
// The chart grid's pixel source: the picture extent row by row, with the "SAVING FILE"
// title and a progress dot per row.
int NextEntry(int re_init);
// The pixels NextEntry would give next, up to the end of their row: *run points at them
// and the result is their number (0 when the image is complete). The row's progress dot
// is drawn as NextEntry draws it.
int NextEntry_run(const unsigned char** run);
