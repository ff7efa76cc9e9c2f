// The recovery copy written on the way out.
#include "files/recover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "chart/codec.h"
#include "edit/undo.h"
#include "fileio/safe_write.h"
#include "files/chart_adapter.h"

namespace {

// Makes every missing directory of path, the new ones readable by the user alone.
bool make_directories(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

std::string Recovery_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/gifcht";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/gifcht";
    return "";
}

int Write_recovery_file() {
    const std::string dir = Recovery_directory();
    if (dir.empty() || !make_directories(dir)) return 24;
    // The bytes F3 would write, made without drawing anything or reading any input.
    const std::vector<uint8_t> bytes =
        chart::write_chart(Take_chart_snapshot().chart, chart::File_kind::chart);
    const std::string path = dir + "/recovered.cht";
    const std::string previous = dir + "/recovered-1.cht";
    if (::access(path.c_str(), F_OK) == 0) std::rename(path.c_str(), previous.c_str());
    return fileio::write_file_safely(path, bytes) ? 24 : 0;
}

void Recover_before_exit() {
    Abandon_open_change();
    if (Chart_changed()) Write_recovery_file();
}
