// Stand-ins for the dialogs the edit and information menus call, for the edit tests.
// The test programs are linked with --wrap for these functions (tests.cmake): the menu
// answers, typed numbers and dialog answers come from queues the test fills, and every
// call is recorded, so each case can check which message, menu or resize it led to.
// Keys, the cursor, the grid and the gauge are the program's own.
#pragma once

#include <deque>
#include <vector>

namespace spy {

inline std::deque<int> menu_answers; // what the box menus return, in order; then 0
inline std::vector<int> menus_shown;
inline std::vector<int> messages;
inline std::deque<double> numbers; // what the number prompts return; then 0
inline std::vector<int> prompts;
inline std::deque<int> info_answers; // what the resize-or-gauge question returns; then 0
struct Info_call {
    int which_way, first;
    float second;
};
inline std::vector<Info_call> info_calls;
struct View_call {
    int for_what, what, new_size;
};
inline std::vector<View_call> views;
inline std::vector<int> colour_dialogs;
inline std::vector<int> page_setups;
inline std::vector<int> mouse_calls;

inline void reset() {
    menu_answers.clear();
    menus_shown.clear();
    messages.clear();
    numbers.clear();
    prompts.clear();
    info_answers.clear();
    info_calls.clear();
    views.clear();
    colour_dialogs.clear();
    page_setups.clear();
    mouse_calls.clear();
}

template <class T> T next(std::deque<T>& queue) {
    if (queue.empty()) return T{};
    T value = queue.front();
    queue.pop_front();
    return value;
}

} // namespace spy

// The wrapped functions under their linker names. Each also names its real function, so a
// change of signature breaks the link instead of letting a real dialog wait for keys.
extern "C" {
int __real__Z7Do_menui(int);
void __real__Z13Error_messageii(int, int);
double __real__Z10Get_numberi(int);
int __real__Z11Info_choiceiif(int, int, float);
int __real__Z9View_gridiii(int, int, int);
void __real__Z6Colorsi(int);
void __real__Z12Set_up_pagesi(int);
void __real__Z9set_mousei(int);

int __wrap__Z7Do_menui(int menu) {
    spy::menus_shown.push_back(menu);
    return spy::next(spy::menu_answers);
}
void __wrap__Z13Error_messageii(int number, int) {
    spy::messages.push_back(number);
}
double __wrap__Z10Get_numberi(int prompt) {
    spy::prompts.push_back(prompt);
    return spy::next(spy::numbers);
}
int __wrap__Z11Info_choiceiif(int which_way, int first, float second) {
    spy::info_calls.push_back({which_way, first, second});
    return spy::next(spy::info_answers);
}
int __wrap__Z9View_gridiii(int for_what, int what, int new_size) {
    spy::views.push_back({for_what, what, new_size});
    return 2;
}
void __wrap__Z6Colorsi(int which_type) {
    spy::colour_dialogs.push_back(which_type);
}
void __wrap__Z12Set_up_pagesi(int which_setup) {
    spy::page_setups.push_back(which_setup);
}
void __wrap__Z9set_mousei(int n) {
    spy::mouse_calls.push_back(n);
}
}

// Keeps the real functions referenced (see above).
__attribute__((used)) void* spy_real_functions[] = {
    reinterpret_cast<void*>(&__real__Z7Do_menui),
    reinterpret_cast<void*>(&__real__Z13Error_messageii),
    reinterpret_cast<void*>(&__real__Z10Get_numberi),
    reinterpret_cast<void*>(&__real__Z11Info_choiceiif),
    reinterpret_cast<void*>(&__real__Z9View_gridiii),
    reinterpret_cast<void*>(&__real__Z6Colorsi),
    reinterpret_cast<void*>(&__real__Z12Set_up_pagesi),
    reinterpret_cast<void*>(&__real__Z9set_mousei),
};
