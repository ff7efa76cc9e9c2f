// The printer description read from gifchtpt.cfg at start-up (initiali.cpp); zero or
// empty when the file is missing, except This_Density.
#pragma once

extern unsigned char printer_manufacturer[20], printer_model[20];
extern unsigned char printer_type[3], direction[3], colors[4];
extern int Code_set, num_colors, pins, pins_per_inch, Bit_flags, tests;
extern float page_width, page_height;
extern int commands[3], Print_speeds[3], Print_densities[3];
// Index 0..2 of the current density choice; -9 when no printer is described.
extern int This_Density;
