// The information menu (size in stitches or inches, gauge, grid-line spacing, saving and
// restoring gifcht.cfg) and the gauge calculation.
#pragma once

// ---- operations ----
// Shows the information menu and runs the chosen item; afterwards, unless the menu was
// left without a choice, recomputes the gauge.
void Information_menu();
// Recomputes the step sizes from the gauge, the finished size, the picture extent in
// the new units and the centre.
void Calculate_Gauge();

// ---- the settings file (gifcht.cfg) ----
// The values of the file that the program can use: a gauge that a chart file can hold
// (0.01 to 255.99 stitches or rows per inch, to hundredths) and a grid-line spacing that
// it can hold (0, none marked, to 255).
bool usable_gauge(float per_inch);
bool usable_spacing(long long spacing);
// Reads "%f,%f,%d,%d" into the four _DEFAULT settings. Fields that cannot be read, and
// values that are not usable, keep the value they had. False when the file cannot be
// opened.
bool read_gauge_settings(const char* path);
// Writes the current gauge and spacings as "%f,%f,%d,%d\n", as a careful save: the old
// file stays whole until the new one is complete. False when it cannot be written.
bool write_gauge_settings(const char* path);

// ---- the step sizes of a gauge ----
// The largest step size a gauge may give. With it the grid's edges lie at most 320,000
// position units and 3,200,000 world units from the centre: far inside a 32-bit int and
// still whole numbers in a float.
constexpr int MAX_STEP_SIZE = 1000;
// The width V and height H of one stitch in position units for spi stitches and rpi
// rows per inch: V : H approximates rpi : spi with small whole numbers. Gauges close to
// each other, or far apart, are kept to steps of at most MAX_STEP_SIZE; a gauge that is
// not a positive number gives 1 and 1.
void step_sizes_for_gauge(float spi, float rpi, int* V, int* H);
