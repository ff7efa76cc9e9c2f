// The PDF pattern of the whole chart, written from the Print menu.
#pragma once

#include <string>

// ---- operations ----
// The name of the pattern file for a chart file name: its last part without the
// extension, then ".PDF"; "UNTITLED.PDF" when the chart has no name.
std::string pattern_file_name(const char* chart_file_name);
// Shows the chart's pattern settings in a box (MAKE THE PDF, then title, paper, cell side,
// style, numbering, fabric count, strands, yarn a stitch, each changed through a prompt or
// a box menu; Esc leaves with the settings as they were). MAKE THE PDF keeps them as the
// chart's (one change for undo) and writes the whole chart, with its gauge, grid-line
// spacing, thread key and those settings, as NAME.PDF in the current directory, showing
// "WORKING" and a dot per page as it goes; ends with message 55 naming the file, or
// message 24 when it cannot be written.
void Print_pdf_pattern();
