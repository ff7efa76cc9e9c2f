// The open command: a picture file (FUNCTION 10) or a chart file (11) chosen from the
// file list becomes the chart.
#pragma once

#include "chart/bytes.h"
#include "chart/chart.h"

// ---- the chart's thread key ----
// What each symbol index stands for (brand, code, name, exact colour), when the chart
// came with a key: read from a chart file's key block by the open command, written after
// the image data by the chart file save; empty for a picture and a new chart.
extern chart::Thread_key thread_key;
// Whether the key has an entry for any symbol index.
bool has_thread_key();

// ---- operations ----
// Lets the user choose a file and loads it into the chart grid; refusals and failures
// are shown as messages 24 to 28. The result carries no meaning.
int Load_symbols(int FUNCTION);
// Loads the named file as Load_symbols does once the name is chosen: 0 when loaded, else
// the number of the message that was shown.
int load_chart_file(const char* name, int FUNCTION);
// Reads a picture file (FUNCTION 10) or a chart file (11) from src into the chart grid,
// the palette, the symbol table, the gauge and the thread key, as the open command does
// once the file is open, and shows nothing of its own: 0 when loaded, else the number of
// the message the open command shows (25 to 28).
int load_chart_source(chart::Byte_source& src, int FUNCTION);
