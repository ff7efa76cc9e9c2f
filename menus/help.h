// Numbered messages, the last-resort screen, the information displays and help pages.
#pragma once

// ---- operations ----
// Shows message which_error of error.msg under the menu area and waits: Enter goes on
// (only for which_type 0, an ordinary message), Esc or Del ends the program; a fatal
// message (which_type 1) ends the program after Enter.
void Error_message(int which_error, int which_type);
// Shows ordinary message which_error with the name (of a file, say) on the row under it.
void Error_message_naming(int which_error, const char* name);
// The screen shown when even the message file fails; ends the program after a key.
[[noreturn]] void Big_time_error(const char* line_1, const char* line_2, const char* line_3);
// Shows the printer description (menu 6) until a key or button.
void Printer_information();
// Shows the size of a section of height rows by width stitches in stitches and inches
// (menu 12) until a key or button.
void Scale_information(int height, int width);
// Runs menu 10 (which_way 101) or 11 with first and second in the value column and
// returns the chosen row.
int Info_choice(int which_way, int first, float second);
// Shows the help page of topic which_one until Enter.
void Help_stuff(int which_one);
