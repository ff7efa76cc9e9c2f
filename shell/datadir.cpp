// Where the data files and the settings file are.
#include "shell/datadir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/pcbios.h"
#include "shell/data_files.h"

namespace {

namespace fs = std::filesystem;

// Files that only a directory of this program's data holds.
constexpr const char* marker_files[] = {"allmenus.fle", "error.msg", "headers.hdr", "graphics.mde",
                                        "help.fle"};

// One marker is enough. The error_code overload makes a missing or unreadable path count as false
// instead of throwing, so the next name is tried.
bool holds_data_files(const std::string& dir) {
    std::error_code ec;
    for (const char* name : marker_files)
        if (fs::is_regular_file(fs::path(dir) / name, ec)) return true;
    return false;
}

std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

std::string join(const std::string& dir, const char* name) {
    return (fs::path(dir) / name).string();
}

constexpr char settings_name[] = "gifcht.cfg";

} // namespace

// The first match wins. A given home is taken without checking that it exists, and serves for both
// data and settings.
Data_places find_data_places(const Data_place_inputs& in) {
    if (!in.home.empty()) return {in.home, in.home, false};
    if (holds_data_files(in.start_dir) || in.program_dir.empty())
        return {in.start_dir, in.start_dir, false};
    std::error_code ec;
    const fs::path installed = (fs::path(in.program_dir) / ".." / "share" / "gifcht");
    if (!fs::is_directory(installed, ec)) return {in.start_dir, in.start_dir, false};
    std::string config;
    // A relative XDG_CONFIG_HOME is passed over, as it would depend on the current directory; HOME
    // is tried next, then the start-up directory.
    if (!in.xdg_config.empty() && in.xdg_config[0] == '/')
        config = in.xdg_config;
    else if (!in.user_home.empty())
        config = (fs::path(in.user_home) / ".config").string();
    else
        config = in.start_dir;
    // Resolves the ".." and symbolic links: /usr/bin/../share/gifcht becomes /usr/share/gifcht
    // when no links are involved. If that fails, the path is tidied as text only.
    const fs::path data = fs::weakly_canonical(installed, ec);
    return {ec ? installed.lexically_normal().string() : data.string(),
            (fs::path(config) / "gifcht").string(), true};
}

Data_places data_places() {
    return find_data_places({env_or_empty("GIFCHT_HOME"), platform_start_directory(),
                             platform_program_directory(), env_or_empty("XDG_CONFIG_HOME"),
                             env_or_empty("HOME")});
}

std::string settings_file_to_read() {
    const Data_places places = data_places();
    if (!places.installed) return data_file_path(settings_name);
    const std::string user = join(places.settings, settings_name);
    std::error_code ec;
    // A failed check also reads as absent, so the shipped defaults are used.
    if (fs::exists(user, ec)) return user;
    return join(places.data, settings_name);
}

std::string settings_file_to_write() {
    const Data_places places = data_places();
    if (!places.installed) return data_file_path(settings_name);
    std::error_code ec;
    // A directory that already exists is no error here; ec is set only when the path cannot be
    // made, and the empty result tells the caller so.
    fs::create_directories(places.settings, ec);
    if (ec) return {};
    return join(places.settings, settings_name);
}
