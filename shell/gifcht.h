// The entry point: the command line and the main loop.
#pragma once

#include <string>

// ---- command-line settings ----
struct Command_line {
    int mouse_vert = 1;
    int mouse_horz = 1;
    unsigned char LEFTIE = 0;
    unsigned char GRAPHICS_OVERRIDE = 0;
    unsigned char NO_MOUSE = 0;
    // The file to open after start-up; empty for none.
    std::string file;
};

// ---- operations ----
// Reads the options N, L, G, V digits and H digits, and the file to open: an argument
// with a '.' or a '/' in it names a file (the last one given counts), every other
// argument is an option as its first letter says. An illegal sensitivity number is
// complained about on the console; Esc then ends the program, any other key keeps the
// value the sensitivity had before.
Command_line Parse_command_line(int argc, char** argv);
// Starts the platform, runs start-up, tells of a recovered chart waiting to be opened,
// opens the file the command line names and runs the main loop; never returns.
[[noreturn]] void gifcht_main(int argc, char** argv);
