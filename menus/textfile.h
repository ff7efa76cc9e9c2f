// Readers of the program's text files: '$'-terminated texts, the index records of
// allmenus.fle and help.fle, the numbered records of oneline.mnu and error.msg, and the
// placed texts of the help pages. Every reader keeps what fits in the caller's buffer
// and skips the rest of a longer text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Reads every character up to the next '$' (line ends included), then skips the '$' and
// the blanks and line ends after it. Keeps at most size - 1 characters in out. False at
// the end of the file, when no text is left.
bool read_dollar_text(std::FILE* file, char* out, std::size_t size);
// Reads "number name" records from the current place until one carries number; its name
// goes into name. False when the file ends first.
bool find_index_record(std::FILE* file, int number, std::string* name);
// Reads "word text$" records until one whose word, taken as a decimal number, equals
// number ("07" is 7); its text goes into out. False when the file ends first.
bool find_numbered_text(std::FILE* file, int number, char* out, std::size_t size);
// Reads one "x,y,text$" record. False at the end of the file or when x and y are not
// there.
bool read_placed_text(std::FILE* file, int* x, int* y, char* out, std::size_t size);
