// The entry point: the command line, start-up and the main loop.
#include "shell/gifcht.h"

#include <cctype>
#include <string>

#include "files/import_picture.h"
#include "files/recover.h"
#include "grid/drawgrid.h"
#include "platform/console.h"
#include "platform/event_codes.h"
#include "platform/pcbios.h"
#include "shell/flags.h"
#include "shell/initiali.h"
#include "shell/input.h"
#include "shell/quitpgm.h"

namespace {

// Writes the complaint about a sensitivity value that is not a plain number and reads
// the answer: Esc ends the program before graphics start, any other key goes on.
void Complain_about_sensitivity() {
    console_write("ILLEGAL VALUE - NUMERIC ONLY FOR \n");
    console_write("MOUSE SENSITIVITY ADJUSTMENT\n");
    console_write("HIT ANY KEY TO ACKNOWLEDGE AND CONTINUE\n");
    console_write("WITH OUT ADJUSTING MOUSE - HIT ESC TO\n");
    console_write("RETURN TO DOS");
    if (getch() == KEY_ESC) platform_exit(0);
}

// The number after an H or V option; false when a character is not a digit or the
// number does not fit the 16-bit value the setting is held in.
bool Read_sensitivity(const std::string& digits, int* value) {
    int v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        if (v > 32767) return false;
    }
    *value = v;
    return true;
}

} // namespace

Command_line Parse_command_line(int argc, char** argv) {
    Command_line options;
    for (int k = 1; k < argc; ++k) {
        std::string arg = argv[k];
        // No option has a dot or a slash in it: such an argument is a file's name.
        if (arg.find_first_of("./") != std::string::npos) {
            options.file = arg;
            continue;
        }
        for (char& c : arg)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (arg.empty()) continue;
        switch (arg[0]) {
        case 'N':
            options.NO_MOUSE = 1;
            break;
        case 'L':
            options.LEFTIE = 1;
            break;
        case 'G':
            options.GRAPHICS_OVERRIDE = 1;
            break;
        case 'V':
        case 'H': {
            int value = 0;
            if (Read_sensitivity(arg.substr(1), &value))
                (arg[0] == 'V' ? options.mouse_vert : options.mouse_horz) = value;
            else
                Complain_about_sensitivity();
            break;
        }
        default:
            break;
        }
    }
    return options;
}

void gifcht_main(int argc, char** argv) {
    platform_start(argc, argv);
    platform_set_exit_handler([] { quit_pgm_unattended(); });
    Command_line options = Parse_command_line(argc, argv);
    initialize(options.mouse_vert, options.mouse_horz, options.LEFTIE, options.GRAPHICS_OVERRIDE);
    if (options.NO_MOUSE) USING_MOUSE = 0;
    Tell_of_recovered_chart();
    if (!options.file.empty()) Open_named_file(options.file);
    for (;;) {
        if (REDRAW) Draw_grid();
        Process_input();
    }
}
