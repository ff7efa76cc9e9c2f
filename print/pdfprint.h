// The PDF pattern of the whole chart, written from the Print menu.
#pragma once

#include <string>

// ---- operations ----
// The name of the pattern file for a chart file name: its last part without the
// extension, then ".PDF"; "UNTITLED.PDF" when the chart has no name.
std::string pattern_file_name(const char* chart_file_name);
// Writes the whole chart, with its gauge, grid-line spacing and thread key, in the default
// style as NAME.PDF in the current directory, showing "WORKING" and a dot per page as it
// goes; ends with message 55 naming the file, or message 24 when it cannot be written.
void Print_pdf_pattern();
