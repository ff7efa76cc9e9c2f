// The one orderly way out of a running program.
#pragma once

// Writes the recovery file when the chart has unsaved changes, gives back the grid-cursor
// picture, clears the screen, leaves graphics mode and ends the program with exit status
// 0. Nothing is asked.
[[noreturn]] void quit_pgm();
