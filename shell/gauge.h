// The gauge and the grid-line marking: the defaults from gifcht.cfg, the current values
// and the finished size they give. Defined with the start-up sequence (initiali.cpp).
#pragma once

extern float Stitchs_per_inch_DEFAULT, Rows_per_inch_DEFAULT;
extern int Dash_line_across_DEFAULT, Dash_line_up_down_DEFAULT;
extern float Stitchs_per_inch, Rows_per_inch;
extern int Dash_line_across, Dash_line_up_down;
extern float Inches_wide, Inches_high;
