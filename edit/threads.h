// The threads of the chart: the key on the screen (a row per symbol in use, with its
// screen colour, brand, number, name and stitches), and what can be done on a row:
// another thread for the symbol, the symbol replaced everywhere by another of the key (two
// colours merged), a thread added as a new symbol.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chart/chart.h"

// ---- the rows of the key ----
struct Thread_row {
    int symbol = 0;       // 1..253
    long stitches = 0;    // 0 for a thread added and not yet placed
    chart::Thread thread; // a free colour (empty brand) when the key has no entry
    // What the thread stitches beyond full crosses: part stitches, knots, beads, and the
    // backstitch's lines and their length in cm at the chart's fabric.
    int parts = 0, knots = 0, beads = 0, lines = 0;
    double line_cm = 0;
    bool has_other_stitches() const { return parts || knots || beads || lines; }
};
// The rows in the PDF key's order, then the threads that only stitch part stitches,
// backstitch, knots or beads, then the threads of the key that no stitch uses yet.
std::vector<Thread_row> Thread_rows();

// ---- operations on the chart (each one change for undo) ----
// The thread of a range with that number (any letter case), if the range has it.
std::optional<chart::Thread> Find_thread(const std::string& brand, const std::string& number);
// The symbol's thread becomes thread; its screen colour the palette entry that shows the
// thread best. A chart without a key first gets the free colours it shows.
void Change_thread(int symbol, const chart::Thread& thread);
// Every stitch of symbol `from` becomes `to`; from leaves the key.
void Merge_symbols(int from, int to);
// The thread as the next free symbol, which becomes the current symbol; 0 when every
// symbol is taken, else the new symbol.
int Add_thread(const chart::Thread& thread);

// ---- the command ----
// Ctrl-T and the Edit menu's last item: the key on the screen until Esc.
void Threads_of_the_chart();
