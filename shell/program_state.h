// Putting the program's state back to what it is when the program starts, so that a
// test, or a restart, begins from the same place every time.
#pragma once

// Gives every program-wide variable (the settings, the view and cursor, the chart grid,
// the menus' and the mouse's state, the print job) the value it has when the program
// starts, before start-up runs, and forgets the history of changes. Other module-private
// state and the platform (screen, keys, mouse driver, printer stream) are left as they are.
void Reset_program_state();
