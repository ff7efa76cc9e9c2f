// The input script of the scripted (headless) mode.
#include "platform/script_player.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/machine.h"
#include "platform/png_write.h"

namespace machine {
namespace {

struct Named_key {
    const char* name;
    int code; // as the unified input returns it: below 256 a byte, else 256 + scan code
};

constexpr Named_key NAMED_KEYS[] = {
    {"Enter", 13},      {"Esc", 27},    {"Backspace", 8},   {"Tab", 9},        {"Space", 32},
    {"Del", 339},       {"Ins", 338},   {"Up", 328},        {"Down", 336},     {"Left", 331},
    {"Right", 333},     {"Home", 327},  {"End", 335},       {"PgUp", 329},     {"PgDn", 337},
    {"F1", 315},        {"F2", 316},    {"F3", 317},        {"F4", 318},       {"F5", 319},
    {"F6", 320},        {"F7", 321},    {"F8", 322},        {"F9", 323},       {"F10", 324},
    {"F11", 389},       {"F12", 390},   {"Ctrl-Home", 375}, {"Ctrl-End", 373}, {"Ctrl-PgUp", 388},
    {"Ctrl-PgDn", 374}, {"Ctrl-L", 12}, {"Ctrl-R", 18},     {"Alt-E", 274},    {"Alt-F", 289},
    {"Alt-H", 291},     {"Alt-I", 279}, {"Alt-M", 306},     {"Alt-P", 281},    {"Alt-S", 287},
    {"Alt-V", 303},
};

void add_code(std::vector<int>& bytes, int code) {
    if (code >= 256) {
        bytes.push_back(0);
        bytes.push_back(code - 256);
    } else {
        bytes.push_back(code);
    }
}

bool parse_key(const std::string& name, std::vector<int>& bytes) {
    if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
        bytes.push_back(static_cast<unsigned char>(name[0]));
        return true;
    }
    bool digits = name.size() >= 2;
    for (char c : name)
        digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) {
        int code = std::stoi(name);
        if (code < 1 || code > 511) return false;
        add_code(bytes, code);
        return true;
    }
    for (const Named_key& k : NAMED_KEYS)
        if (name == k.name) {
            add_code(bytes, k.code);
            return true;
        }
    return false;
}

bool parse_button(const std::string& word, int* button) {
    if (word == "left")
        *button = 0;
    else if (word == "right")
        *button = 1;
    else
        return false;
    return true;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

} // namespace

bool parse_script_line(const std::string& raw, Script_line* out, std::string* error) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Script_line result;
    size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line[start] == '!') {
        result.at_once = true;
        line = line.substr(start + 1);
    }
    std::string body = trim(line);
    if (body.rfind("type ", 0) == 0 || body == "type") {
        // The rest of the line after "type ", blanks included.
        size_t at = line.find("type") + 4;
        std::string typed = at < line.size() ? line.substr(at + 1) : "";
        result.kind = Script_line::KEYS;
        for (char c : typed)
            result.bytes.push_back(static_cast<unsigned char>(c));
        *out = result;
        return true;
    }
    std::istringstream words(body);
    std::string verb;
    words >> verb;
    if (verb == "key") {
        std::string name;
        words >> name;
        result.kind = Script_line::KEYS;
        if (!parse_key(name, result.bytes)) {
            *error = "unknown key \"" + name + "\"";
            return false;
        }
    } else if (verb == "mouse") {
        std::string what, arg;
        words >> what;
        if (what == "move") {
            result.kind = Script_line::MOUSE_MOVE;
            if (!(words >> result.dx >> result.dy)) {
                *error = "mouse move needs DX and DY";
                return false;
            }
        } else {
            words >> arg;
            if (what == "down")
                result.kind = Script_line::MOUSE_DOWN;
            else if (what == "up")
                result.kind = Script_line::MOUSE_UP;
            else if (what == "click")
                result.kind = Script_line::MOUSE_CLICK;
            else {
                *error = "unknown mouse event \"" + what + "\"";
                return false;
            }
            if (!parse_button(arg, &result.button)) {
                *error = "mouse button must be left or right";
                return false;
            }
        }
    } else if (verb == "shot") {
        result.kind = Script_line::SHOT;
        std::getline(words >> std::ws, result.path);
        result.path = trim(result.path);
        if (result.path.empty()) {
            *error = "shot needs a file name";
            return false;
        }
    } else {
        *error = "unknown event \"" + verb + "\"";
        return false;
    }
    *out = result;
    return true;
}

void Script_player::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "gifcht: cannot read the input script %s\n", path.c_str());
        return;
    }
    std::stringstream all;
    all << in.rdbuf();
    load_text(all.str());
}

void Script_player::load_text(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        Script_line parsed;
        std::string error;
        if (parse_script_line(line, &parsed, &error))
            lines_.push_back(parsed);
        else
            std::fprintf(stderr, "gifcht: script line %d skipped: %s\n", number, error.c_str());
    }
}

bool Script_player::on_poll(long idle_polls, long idle_limit) {
    if (done()) return false;
    if (!lines_[next_].at_once && idle_polls < idle_limit) return false;
    deliver(lines_[next_++]);
    return true;
}

bool Script_player::deliver_next() {
    if (done()) return false;
    deliver(lines_[next_++]);
    return true;
}

void Script_player::deliver(const Script_line& line) {
    note_activity();
    switch (line.kind) {
    case Script_line::KEYS:
        for (int b : line.bytes)
            push_key(static_cast<uint8_t>(b));
        break;
    case Script_line::MOUSE_MOVE:
        mouse_move(line.dx, line.dy);
        break;
    case Script_line::MOUSE_DOWN:
        mouse_press(line.button);
        break;
    case Script_line::MOUSE_UP:
        mouse_release(line.button);
        break;
    case Script_line::MOUSE_CLICK:
        mouse_click(line.button);
        break;
    case Script_line::SHOT: {
        std::string path = line.path;
        if (path[0] != '/') path = settings().start_dir + "/" + path;
        if (!write_screen_png(path))
            std::fprintf(stderr, "gifcht: cannot write the screenshot %s\n", path.c_str());
        break;
    }
    }
}

} // namespace machine
