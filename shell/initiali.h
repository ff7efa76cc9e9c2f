// Start-up: graphics start, the program-wide settings and their first values, and the
// two configuration files (gifcht.cfg for the gauge defaults, gifchtpt.cfg for the
// printer description). The settings are declared by concept in shell/gauge.h,
// shell/view_cursor.h, shell/flags.h, shell/metrics.h, shell/printer_desc.h and
// shell/data_files.h.
#pragma once

// ---- operations ----
// Runs the whole start-up sequence; returns when the chart has been drawn once.
void initialize(int mouse_vert, int mouse_horz, unsigned char LEFTIE,
                unsigned char GRAPHICS_OVERRIDE);
// Step 4 of start-up: the sizes of "A" in the two text styles, and the screen's.
void Measure_text_and_screen();
// Writes the report of start-up error num and ends the program.
[[noreturn]] void Start_up_error(int num, int graphics_num);
