// The screen frame on every page: the two header rows with the command names of
// headers.hdr, the four arrows, the separator line and the status line (current symbol,
// chart file name, current directory). Leaves the grid-area viewport set.
#pragma once

// ---- operations ----
// WHICH_SETUP 0: clear every page and draw the whole frame; 1: redraw only the status
// line of every page. A missing or short headers.hdr is a fatal message (35 or 36).
void Set_up_pages(int WHICH_SETUP);
