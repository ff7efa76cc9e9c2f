// The row consumer that fills the glyph table while the GIF decoder reads the glyph
// file: one decoded image per glyph, in file order from colour index 1.
#pragma once

// ---- operations ----
// Takes one decoded row of the current glyph image. RESET_STUFF 1 starts the next glyph
// (finishing the one before). A pixel of any non-zero value is a dot. Rows beyond the
// 8th, columns beyond the glyph's width and images beyond the 254th are dropped.
// Always returns 0.
int Load_Prt_table(unsigned char* pixels, int linelen, int INTERLACED, int RESET_STUFF);
// Starts a load: no glyph is being filled.
void start_prt_table();
// Ends a load: finishes the last glyph.
void finish_prt_table();
// In a column table no glyph column keeps the value 26: it becomes 58 (the dot of bit
// 32 is added). Applied to glyph z once its image is complete.
void mend_column_glyph(int z);
