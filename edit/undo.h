// The history of changes to the chart, for undo and redo.
//
// A change is one thing the user did to the chart: a stitch placed or erased by a key, one
// mouse stroke, one whole-chart operation, a colour, a gauge, a file opened. What a change
// touched is kept, not a copy of the chart: the stitches placed by hand one by one, the
// rows a whole-chart operation changed as a compressed difference, the number of stitches,
// and the chart's snapshot without its stitches (files/chart_adapter.h: the palette,
// symbol colours, gauge, grid lines, thread key, picture extent and centre, file name)
// before and after when it differs. The history is held within a fixed number of bytes;
// the oldest changes go first.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- recording: the change points call these around what they do ----
// What an operation may change: the chart with its stitches, or its settings alone (a
// colour, the gauge, the grid lines), for which the stitches are neither kept nor
// compared.
enum class Change_part { chart, settings };
// Before a whole-chart operation: notes the chart as it is. Calls nest; only the
// outermost pair counts, so an operation made of smaller ones is one change (one that
// may touch stitches inside one of settings notes the stitches as they still are).
void Begin_change(Change_part part = Change_part::chart);
// After it: records what differs from the chart noted by the matching Begin_change, as
// one change; nothing when nothing differs. Whatever could have been redone is dropped.
void End_change();
// Begin_change and End_change around a scope, whichever way it is left.
struct Change_scope {
    explicit Change_scope(Change_part part = Change_part::chart) { Begin_change(part); }
    ~Change_scope() { End_change(); }
    Change_scope(const Change_scope&) = delete;
    Change_scope& operator=(const Change_scope&) = delete;
};
// Whether a Begin_change is waiting for its End_change.
bool Change_open();
// After Place_or_erase wrote new_symbol into stitch (i, j), which held old_symbol, with
// the number of stitches and the symbols switch as they were before (symbols_before,
// shown_before). A mouse stroke is one change: while a button is held (button_held) the
// next stitch joins this one's change; the stroke ends with the stitch placed on the
// button's release.
void Record_stitch(int i, int j, unsigned char old_symbol, unsigned char new_symbol,
                   long symbols_before, unsigned char shown_before, bool button_held);
// Ends an open mouse stroke, so that what follows is a change of its own.
void End_stroke();

// Puts the last whole-chart change into its lasting form (its rows compressed), for the
// program to call while it waits for a key: recording a change only keeps the grid as it
// was. Does nothing when there is nothing to tidy.
void Tidy_history();

// ---- undo and redo ----
// The last change undone (or the last undone one redone): the chart's stitches and
// settings as they were, the view kept as far as the chart's extent allows. False, with
// nothing touched, when there is nothing to undo (redo).
bool Undo_change();
bool Redo_change();
// Ctrl-Z and Ctrl-Y: undo or redo and redraw the chart, or a short beep.
void Undo_command();
void Redo_command();

// ---- saved or not ----
// The chart as it is now has been opened from a file or saved to one.
void Note_chart_saved();
// Whether the chart differs from what was last opened or saved (or, with nothing opened
// or saved yet, from the empty chart at start-up).
bool Chart_changed();
// On the way out with a whole-chart operation still open (a message answered with Esc
// in its middle, a signal): the chart goes back to what it was before that operation,
// the last state the user had finished.
void Abandon_open_change();

// A number that grows with every change of the chart: every stitch placed or erased,
// every whole-chart operation, every undo and redo, an open change abandoned, the history
// cleared. What depends on the chart looks again when it differs from what it saw.
uint64_t Chart_change_serial();

// ---- memory ----
// The history's size limit in bytes (32 MiB unless set); the oldest changes are dropped
// until the history fits.
void Set_history_limit(std::size_t bytes);
std::size_t History_limit();
// Bytes the history holds now: its changes and its fixed work buffers.
std::size_t History_bytes();
// The largest History_bytes() seen since the last Clear_history.
std::size_t History_peak_bytes();
// Changes that can be undone and redone now.
std::size_t Undo_count();
std::size_t Redo_count();
// Forgets every change; the chart as it is counts as saved. Start-up and test fixtures.
void Clear_history();
