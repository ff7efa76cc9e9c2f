// The symbol pass of the grid view: every non-empty stitch of the visible range gets its
// symbol, in its colour, repeated to fill the stitch.
#pragma once

// ---- operations ----
// Draws the symbols of the stitches in the visible range of the last grid drawing on the
// active page.
void Do_symbols();
