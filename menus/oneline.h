// One-line prompts, the two number prompts and the file list of the open and save
// commands.
#pragma once

#include <cstddef>

// ---- limits ----
constexpr std::size_t PROMPT_ANSWER_SIZE = 64; // 63 characters and the terminator
constexpr std::size_t LONGEST_FILE_NAME = 255; // a name in the file list
constexpr int FILE_LIST_ROWS = 50;             // CANCEL, the new-name row and the files

// ---- operations ----
// Shows prompt WHICH_ONE of oneline.mnu, reads the answer and acts on it (1: change
// directory, 2: change drive). The answer, with ".CHT" (16) or ".GIF" (17) appended, is
// copied into return_string when it fits in return_size bytes; the prompt takes no more
// characters than fit. 0 when done, -1 after Esc or a failed directory change.
int One_line_menu(int WHICH_ONE, char* return_string, std::size_t return_size);
// A number prompt (101..108) as a decimal number; 0.0 when nothing was typed or Esc.
double Get_number(int WHICH_ONE);
// A whole-number prompt (22..25); -1 after Esc.
int New_ratio(int WHICH_ONE);
// A whole-number prompt (26, 27) that shows default_value as its answer: Enter takes the
// number shown, the first digit typed starts a new one. 0 when the answer was emptied,
// -1 after Esc.
int Get_whole_number(int WHICH_ONE, int default_value);
// The new-name prompt for a chart file (TYPE 11, prompt 16) or a picture (17).
int Get_file_name(int TYPE, char* name, std::size_t name_size);
// The file list of the current directory for files of kind TYPE (11 *.cht, 13 every
// picture the import reads, else *.gif; in any letter case). FUNCTION 1 is saving, with the new-name row. The chosen name is
// copied into open_file_name (name_size bytes); 0 when a name was chosen, -1 when not.
int Show_file_name(int TYPE, int FUNCTION, char* open_file_name, std::size_t name_size);
