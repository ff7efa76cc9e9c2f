// The open command: a picture file (FUNCTION 10) or a chart file (11) chosen from the
// file list becomes the chart.
#pragma once

// ---- operations ----
// Lets the user choose a file and loads it into the chart grid; refusals and failures
// are shown as messages 24 to 28. The result carries no meaning.
int Load_symbols(int FUNCTION);
// Loads the named file as Load_symbols does once the name is chosen: 0 when loaded, else
// the number of the message that was shown.
int load_chart_file(const char* name, int FUNCTION);
