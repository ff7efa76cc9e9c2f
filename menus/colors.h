// The colour chooser and the palette chooser of the edit menu.
#pragma once

// ---- operations ----
// which_type 1: Enter gives the current symbol the marked screen colour and closes.
// which_type 2: Enter opens the palette chooser for the marked palette entry.
void Colors(int which_type);
// Lets the user pick a colour number for palette entry color_entry from a scrollable
// run of samples on the spare page; Esc or Del leaves the palette as it was.
void Color_palette(int color_entry);
// The 14 sample colour numbers shown from top_color on (skipping 63, 127, 191, 255 and
// multiples of 8).
void fill_sample_colors(int top_color, int samples[14]);
