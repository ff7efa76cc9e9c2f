// The sizes of "A" in the two text styles and of the screen, measured at start-up
// (Measure_text_and_screen in initiali.cpp).
#pragma once

extern unsigned char text_0_height, text_0_width, text_2_height, text_2_width;
extern int max_x_screen, max_y_screen, X_MAX, Y_MAX;
