// The one orderly way out of a running program.
#pragma once

// Gives back the grid-cursor picture, clears the screen, leaves graphics mode and ends
// the program with exit status 0. Nothing is saved and nothing is asked.
[[noreturn]] void quit_pgm();
