// The headless backend: input from the script by the idle rule; when the script is
// done and the program is idle again, the program ends as its quit command does.
#include "platform/headless_backend.h"

namespace machine {

Headless_backend::Headless_backend(const Settings& settings) : idle_limit_(settings.script_idle) {
    if (!settings.script.empty()) {
        std::string path = settings.script;
        if (path[0] != '/') path = settings.start_dir + "/" + path;
        script_.load(path);
    }
}

void Headless_backend::poll(long idle_polls) {
    if (script_.on_poll(idle_polls, idle_limit_)) return;
    if (script_.done() && idle_polls >= idle_limit_) request_exit();
}

void Headless_backend::wait_for_input() {
    // A program waiting for a key is idle by definition.
    if (!script_.deliver_next()) request_exit();
}

} // namespace machine
