// A function that a test program may answer itself: while stand_in<&F> is set
// (set_stand_in<&F>), F calls it in its place. The stand-in has F's own type, so that one that no
// longer matches F does not build. Set only by the test programs (the dialogs and the screen frame,
// which wait for keys or draw, answered from queues); the program never sets one, and an unset
// stand-in costs F a test of one pointer.
#pragma once

template <auto Function> inline decltype(Function) stand_in = nullptr;

// Sets the stand-in of Function (nullptr: Function itself again).
template <auto Function> void set_stand_in(decltype(Function) replacement) {
    stand_in<Function> = replacement;
}
