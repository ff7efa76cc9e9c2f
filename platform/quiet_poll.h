// The poll that finds nothing. The program polls the keyboard and the mouse driver at
// every pixel of a print image and every stitch of the picture view, and nearly every
// such poll finds nothing; this answers it from a few counters instead of the driver
// calls. The machine keeps the counters: what waits for the program, and when the
// backend is next to be called.
#pragma once

#include <csignal>

namespace quiet_poll {

// What a poll may find.
enum Pending : unsigned {
    KEYS = 1,  // a key waits in the keyboard buffer
    MOUSE = 2, // the mouse has moved, or a button is held or has been released
};

struct Counters {
    unsigned pending = KEYS | MOUSE; // Pending bits; every bit until the machine starts
    long idle = 0;       // polls in a row without drawing, printer output or delivered input
    long since_wake = 0; // polls since the backend was last called
    long wake_idle = 0;  // the backend is called once idle reaches this ...
    long wake_every = 1; // ... or every this many polls
};
inline Counters counters;

// The number of a signal that ends the program (SIGTERM, SIGHUP, SIGINT), set by its
// handler; the next poll does not find nothing, and the machine then ends the program.
inline volatile std::sig_atomic_t ending_signal = 0;

// Answers `calls` polls (kbhit and mouse driver calls) that find nothing, in one: true
// when nothing that `watching` names is pending and no backend call falls due within
// them, with the polls counted as the calls would count them. False (nothing counted)
// when the caller must make the calls themselves. A window is shown the changed screen
// at the polls that go to the machine (at least every few hundred polls, when its
// backend is called) instead of at every poll.
inline bool polls_find_nothing(int calls, unsigned watching) {
    Counters& c = counters;
    if (((c.pending & watching) | static_cast<unsigned>(ending_signal)) != 0 ||
        c.idle + calls >= c.wake_idle || c.since_wake + calls >= c.wake_every)
        return false;
    c.idle += calls;
    c.since_wake += calls;
    return true;
}

} // namespace quiet_poll
