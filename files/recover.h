// The recovery copy: when the program ends with changes that were never saved, the chart
// is first written as a chart file into the user's state directory, so that no way out
// loses the work.
#pragma once

#include <string>

// ---- operations ----
// $XDG_STATE_HOME/gifcht (an absolute XDG_STATE_HOME only), else ~/.local/state/gifcht;
// "" when neither can be told.
std::string Recovery_directory();
// The chart as it is now, as a chart file, to recovered.cht in the recovery directory
// (made when missing); a recovered.cht already there becomes recovered-1.cht. Shows and
// prints nothing. 0 when written, 24 when it could not be.
int Write_recovery_file();
// On every way out: when the chart changed since it was last opened or saved, the chart
// as the user last finished it (an operation left open is taken back first) is written
// to the recovery file.
void Recover_before_exit();
