// The program's own data files: the directory they are found in and the shared buffer
// their '$'-terminated pieces are read into. Defined with the start-up sequence
// (initiali.cpp).
#pragma once

#include <string>

extern std::string working_directory;
extern const char* files_here;
// files_here + separator + name: where the program's own data files are found.
std::string data_file_path(const char* name);

// The shared text buffer.
extern char banner[100];
