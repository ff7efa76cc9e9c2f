// The recovery copy written on the way out.
#include "files/recover.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "chart/codec.h"
#include "edit/undo.h"
#include "fileio/safe_write.h"
#include "files/chart_adapter.h"
#include "files/filetype.h"
#include "files/loadsymb.h"
#include "grid/setuppag.h"
#include "menus/help.h"
#include "platform/pcbios.h"
#include "shell/flags.h"
#include "shell/view_cursor.h"

namespace {

// Beside the recovery file once it has been opened: start-up then says nothing of it.
std::string opened_mark(const std::string& dir) {
    return dir + "/recovered.opened";
}

// Start-up stops telling of the recovery file until a new one is written.
void mark_opened(const std::string& dir) {
    if (std::FILE* mark = std::fopen(opened_mark(dir).c_str(), "w")) std::fclose(mark);
}

constexpr int RECOVERED_CHART_KEPT = 64;
constexpr int NO_RECOVERED_CHART = 65;

// The system's text for an error number, lower-case first, as a phrase in a message.
std::string reason(int err) {
    std::string text = std::strerror(err);
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

} // namespace

std::string Recovery_directory() {
    return fileio::state_directory();
}

int Write_recovery_file(std::string* why) {
    std::string ignored;
    if (why == nullptr) why = &ignored;
    const std::string dir = Recovery_directory();
    if (dir.empty()) {
        *why = "neither XDG_STATE_HOME nor HOME tells where it goes";
        return 24;
    }
    if (!fileio::make_directories(dir)) {
        *why = reason(errno);
        return 24;
    }
    // The bytes F3 would write, made without drawing anything or reading any input.
    const std::vector<uint8_t> bytes =
        chart::write_chart(Take_chart_snapshot().chart, chart::File_kind::chart);
    const std::string path = dir + "/recovered.cht";
    const std::string previous = dir + "/recovered-1.cht";
    const std::string next = dir + "/recovered-new.cht";
    // The new file complete first; only then do the older ones move along.
    if (auto error = fileio::write_file_safely(next, bytes)) {
        *why = error->text;
        return 24;
    }
    if ((::access(path.c_str(), F_OK) == 0 && std::rename(path.c_str(), previous.c_str()) != 0) ||
        std::rename(next.c_str(), path.c_str()) != 0) {
        *why = reason(errno);
        return 24;
    }
    // A new recovery file has not been opened yet.
    std::remove(opened_mark(dir).c_str());
    return 0;
}

void Recover_before_exit(bool on_screen) {
    // Once: a message shown here may itself end the program.
    static bool tried = false;
    if (tried) return;
    tried = true;
    Abandon_open_change();
    if (!Chart_changed()) return;
    std::string why;
    if (Write_recovery_file(&why) == 0) {
        if (platform_shows_window())
            std::fprintf(stderr, "gifcht: unsaved work written to %s/recovered.cht\n",
                         Recovery_directory().c_str());
        return;
    }
    const std::string path = Recovery_directory().empty() ? std::string("recovered.cht")
                                                          : Recovery_directory() + "/recovered.cht";
    std::fprintf(stderr,
                 "gifcht: the unsaved chart could not be written to %s (%s); the earlier "
                 "recovery files are kept as they were\n",
                 path.c_str(), why.c_str());
    std::fflush(stderr);
    if (on_screen) Error_message_naming(RECOVERY_NOT_WRITTEN, path.c_str());
}

bool Recovered_chart_waiting() {
    const std::string dir = Recovery_directory();
    if (dir.empty()) return false;
    struct stat st;
    const std::string path = dir + "/recovered.cht";
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(opened_mark(dir).c_str(), F_OK) != 0;
}

void Tell_of_recovered_chart() {
    if (Recovered_chart_waiting())
        Error_message_naming(RECOVERED_CHART_KEPT, "FILE MENU: OPEN THE RECOVERED CHART");
}

int Open_recovered_chart() {
    const std::string dir = Recovery_directory();
    const std::string path = dir + "/recovered.cht";
    if (dir.empty() || ::access(path.c_str(), R_OK) != 0) {
        Error_message(NO_RECOVERED_CHART, 0);
        return NO_RECOVERED_CHART;
    }
    center_x = center_y = cursor_x = cursor_y = 0.0f;
    mx = my = 0.0f;
    int result = 0;
    {
        Change_scope change;
        result = load_chart_file(path.c_str(), CHART_FILE);
        // Untitled, so that no save goes into the state directory unasked.
        if (result == 0) {
            file_name[0] = '\0';
            Set_up_pages(1);
        }
    }
    if (result != 0) return result;
    Note_chart_saved();
    mark_opened(dir);
    return 0;
}

void Note_if_recovered_chart(const char* opened) {
    const std::string dir = Recovery_directory();
    if (dir.empty()) return;
    std::error_code ignored;
    if (std::filesystem::equivalent(opened, dir + "/recovered.cht", ignored)) mark_opened(dir);
}
