// The recovery copy: when the program ends with changes that were never saved, the chart
// is first written as a chart file into the user's state directory, so that no way out
// loses the work.
#pragma once

#include <string>

// ---- operations ----
// $XDG_STATE_HOME/gifcht (an absolute XDG_STATE_HOME only), else ~/.local/state/gifcht;
// "" when neither can be told.
std::string Recovery_directory();
// The message that says the recovery file could not be written.
constexpr int RECOVERY_NOT_WRITTEN = 66;
// The chart as it is now, as a chart file, to recovered.cht in the recovery directory
// (made when missing). It is written whole under another name first; only then does a
// recovered.cht already there become recovered-1.cht and the new one recovered.cht, so
// that a failure keeps both earlier files. Shows and prints nothing. 0 when written, 24
// when it could not be (why, when given, says why).
int Write_recovery_file(std::string* why = nullptr);
// On every way out: when the chart changed since it was last opened or saved, the chart
// as the user last finished it (an operation left open is taken back first) is written
// to the recovery file; in a window its path is also printed on standard error. When it
// cannot be, a line on standard error says so, and message 66 too while the screen is
// still there (on_screen). Does its work once per run.
void Recover_before_exit(bool on_screen);
// Whether a recovery file is there that has not been opened since it was written.
bool Recovered_chart_waiting();
// A chart file opened by the name `opened` (with F2, say): when it is the recovery file,
// it counts as opened, and start-up no longer tells of it.
void Note_if_recovered_chart(const char* opened);
// After start-up: a recovery file not yet opened is told of once, in a message that
// names the File menu's item that opens it.
void Tell_of_recovered_chart();
// The File menu's "OPEN THE RECOVERED CHART": the recovery file opened as F2 opens a
// chart file (one change for undo), the chart left without a file name, so that F3 asks
// where to save it. A message when there is none. 0 when opened.
int Open_recovered_chart();
