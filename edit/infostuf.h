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

// ---- the step sizes of a gauge ----
// The largest factor a gauge may give: with it, 320 columns of the widest stitch and ten
// times that in world units stay far inside a 32-bit int.
constexpr int MAX_STEP_FACTOR = 1000;
// The width V and height H of one stitch in position units for spi stitches and rpi
// rows per inch (both above 0): V : H approximates rpi : spi with small whole numbers.
void step_sizes_for_gauge(float spi, float rpi, int* V, int* H);
