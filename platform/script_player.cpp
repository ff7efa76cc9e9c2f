// The input script of the scripted (headless) mode.
#include "platform/script_player.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/event_codes.h"
#include "platform/machine.h"
#include "platform/png_write.h"

namespace machine {
namespace {

// Parses an input script into a queue of events and plays them one at a time into the keyboard
// buffer, the mouse state or a screenshot. The caller drives the playing: on_poll holds an
// unmarked line back until the idle count reaches the limit, while deliver_next hands over the
// next line without that test. Each delivery resets the idle count, so the following unmarked line
// waits for a new quiet stretch. The position in the queue moves on before the event is acted on
// and never goes back.
struct Named_key {
    const char* name;
    int code; // as the unified input returns it: below 256 a byte, else 256 + scan code
};

constexpr Named_key NAMED_KEYS[] = {
    {"Enter", KEY_ENTER},
    {"Esc", KEY_ESC},
    {"Backspace", KEY_BACKSPACE},
    {"Tab", KEY_TAB},
    {"Space", KEY_SPACE},
    {"Del", KEY_DEL},
    {"Ins", KEY_INS},
    {"Up", KEY_UP},
    {"Down", KEY_DOWN},
    {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},
    {"Home", KEY_HOME},
    {"End", KEY_END},
    {"PgUp", KEY_PGUP},
    {"PgDn", KEY_PGDN},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
    {"Ctrl-Home", KEY_CTRL_HOME},
    {"Ctrl-End", KEY_CTRL_END},
    {"Ctrl-PgUp", KEY_CTRL_PGUP},
    {"Ctrl-PgDn", KEY_CTRL_PGDN},
    {"Ctrl-L", KEY_CTRL_L},
    {"Ctrl-R", KEY_CTRL_R},
    {"Alt-E", KEY_ALT_E},
    {"Alt-F", KEY_ALT_F},
    {"Alt-H", KEY_ALT_H},
    {"Alt-I", KEY_ALT_I},
    {"Alt-M", KEY_ALT_M},
    {"Alt-P", KEY_ALT_P},
    {"Alt-S", KEY_ALT_S},
    {"Alt-V", KEY_ALT_V},
};

// With extended codes starting at 256, code 328 becomes the two bytes 0 and 72, while 13 stays a
// single byte.
void add_code(std::vector<int>& bytes, int code) {
    if (code >= EXTENDED_KEY) {
        bytes.push_back(0);
        bytes.push_back(code - EXTENDED_KEY);
    } else {
        bytes.push_back(code);
    }
}

// The order of the tests matters: a single printable character stands for itself, so "5" types the
// digit, while "27" is taken as a code. Names must match in case as well: "Esc" is found, "esc" is
// not. On failure bytes is left as it was.
bool parse_key(const std::string& name, std::vector<int>& bytes) {
    if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
        bytes.push_back(static_cast<unsigned char>(name[0]));
        return true;
    }
    // One digit was already taken as a character above, so a code below 10 needs a leading zero:
    // "09" gives 9.
    bool digits = name.size() >= 2;
    for (char c : name)
        digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits) {
        int code = std::stoi(name);
        // 0 is refused because a 0 byte announces an extended key; 511 is 256 + 255, the last code
        // whose scan part fits a byte.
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
    // Blank text must leave here, since substr throws when it is given npos as its start.
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

} // namespace

// The event is built in a local result and copied to *out only on success, so a refused line
// leaves *out untouched and sets *error. Surplus words after a key or mouse event are ignored;
// type and shot take the rest of the line.
bool parse_script_line(const std::string& raw, Script_line* out, std::string* error) {
    std::string text = raw;
    // The type event keeps trailing characters, so the carriage return of a CRLF line would
    // otherwise be typed as a key.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    Script_line result;
    size_t start = text.find_first_not_of(" \t");
    if (start != std::string::npos && text[start] == '!') {
        result.at_once = true;
        text = text.substr(start + 1);
    }
    std::string body = trim(text);
    // Handled before the line is split into words, which would lose the blanks. The text is cut
    // from text and not from body, because body has lost its trailing blanks.
    if (body.rfind("type ", 0) == 0 || body == "type") {
        // The rest of the line after "type ", blanks included.
        size_t at = text.find("type") + 4;
        // at is the index of the one blank that ends the verb, so a second blank is typed. A bare
        // "type" gives an event without bytes.
        std::string typed = at < text.size() ? text.substr(at + 1) : "";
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
            // A missing button leaves arg empty and is refused here too.
            if (!parse_button(arg, &result.button)) {
                *error = "mouse button must be left or right";
                return false;
            }
        }
    } else if (verb == "shot") {
        result.kind = Script_line::SHOT;
        // Reading to the end of the line lets a file name contain blanks.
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
        // The queue stays as it was; if nothing was loaded before, done() is true from the start.
        return;
    }
    std::stringstream all;
    all << in.rdbuf();
    load_text(all.str());
}

// Adds to the lines already queued. Blank and # lines count in number too, so that a message names
// the line as an editor shows it.
void Script_player::load_text(const std::string& text) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string t = trim(raw);
        if (t.empty() || t[0] == '#') continue;
        Script_line parsed;
        std::string error;
        // Gets raw and not t, so that a type line keeps its trailing blanks.
        if (parse_script_line(raw, &parsed, &error))
            lines_.push_back(parsed);
        else
            std::fprintf(stderr, "gifcht: script line %d skipped: %s\n", number, error.c_str());
    }
}

// Hands over at most one line a call, so two "!" lines in a row take two polls. With a limit of
// 50000, an unmarked line goes out once idle_polls is 50000 or more.
bool Script_player::on_poll(long idle_polls, long idle_limit) {
    if (done()) return false;
    if (!lines_[next_].at_once && idle_polls < idle_limit) return false;
    deliver(lines_[next_++]);
    return true;
}

// True does not mean that a key now waits: the line may have been a mouse event or a shot.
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
        // A relative name is taken from the start-up directory, so a later change of the current
        // directory does not move the shots. The parser refuses an empty path, so path[0] is a
        // real character.
        if (path[0] != '/') path = settings().start_dir + "/" + path;
        // A failed shot is reported and the script goes on with its next line.
        if (!write_screen_png(path))
            std::fprintf(stderr, "gifcht: cannot write the screenshot %s\n", path.c_str());
        break;
    }
    }
}

} // namespace machine
