// Where the program's own data files are, and where its gauge settings file (gifcht.cfg)
// is read from and written to.
#pragma once

#include <string>

struct Data_places {
    std::string data;       // the directory of the menus, messages, help pages and fonts
    std::string settings;   // the directory of gifcht.cfg
    bool installed = false; // data is the installed data directory, settings the user's
};

// What the places are chosen from.
struct Data_place_inputs {
    std::string home;        // GIFCHT_HOME, empty when unset
    std::string start_dir;   // the start-up directory
    std::string program_dir; // the directory of the running executable
    std::string xdg_config;  // XDG_CONFIG_HOME, empty when unset
    std::string user_home;   // HOME, empty when unset
};

// GIFCHT_HOME when given; else the start-up directory when it holds any of the data
// files; else, when the program is installed (../share/gifcht beside the directory of
// the executable exists), that directory, with the settings in the user's configuration
// directory ($XDG_CONFIG_HOME/gifcht, by default ~/.config/gifcht); else the start-up
// directory. Looks at the file system, changes nothing.
Data_places find_data_places(const Data_place_inputs& in);

// The places of this run, from the platform and the environment.
Data_places data_places();

// The settings file to read: beside the data files; for the installed program the user's
// when it exists, else the one shipped with the data files (the shipped defaults).
std::string settings_file_to_read();
// The settings file to write: beside the data files; for the installed program the
// user's, its directory made first when missing (empty when it cannot be made).
std::string settings_file_to_write();
