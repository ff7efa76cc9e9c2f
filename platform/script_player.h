// The input script of the scripted (headless) mode: one event a line, handed to the
// keyboard buffer, the mouse driver and the screenshot writer by the idle rule.
#pragma once

#include <string>
#include <vector>

namespace machine {

struct Script_line {
    enum Kind { KEYS, MOUSE_MOVE, MOUSE_DOWN, MOUSE_UP, MOUSE_CLICK, SHOT } kind = KEYS;
    std::vector<int> bytes; // KEYS: console bytes (an extended key is 0 then its scan code)
    int dx = 0, dy = 0;     // MOUSE_MOVE
    int button = 0;         // 0 left, 1 right
    std::string path;       // SHOT
    bool at_once = false;   // "!": delivered at the very next poll
};

// Parses one script line; false (with a reason) for a line that is not understood.
bool parse_script_line(const std::string& line, Script_line* out, std::string* error);

class Script_player {
  public:
    // Loads the script; a line that cannot be read is reported on standard error and
    // skipped.
    void load(const std::string& path);
    void load_text(const std::string& text);
    bool done() const { return next_ >= lines_.size(); }
    // The next line is to be delivered at the very next poll ("!").
    bool next_at_once() const { return !done() && lines_[next_].at_once; }
    // One input poll after idle_polls quiet polls: hands over the next line when the
    // idle rule says so. Returns true when a line was delivered.
    bool on_poll(long idle_polls, long idle_limit);
    // getch is waiting: hands over the next line at once. False when there is none.
    bool deliver_next();

  private:
    void deliver(const Script_line& line);
    std::vector<Script_line> lines_;
    size_t next_ = 0;
};

} // namespace machine
