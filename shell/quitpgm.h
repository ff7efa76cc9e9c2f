// The one orderly way out of a running program.
#pragma once

// Writes the recovery file when the chart has unsaved changes, gives back the grid-cursor
// picture, clears the screen, leaves graphics mode and ends the program with exit status
// 0. Nothing is asked; only a recovery file that cannot be written is told of, on the
// screen too (message 66, waiting for Enter).
[[noreturn]] void quit_pgm();
// The same when the window has gone or the script has ended: told on standard error only.
[[noreturn]] void quit_pgm_unattended();
