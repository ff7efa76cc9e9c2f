// Stand-ins for the dialogs the edit and information menus call, for the edit tests
// (platform/stand_in.h): the menu answers, typed numbers and dialog answers come from
// queues the test fills, and every call is recorded, so each case can check which
// message, menu or resize it led to.
// Keys, the cursor, the grid and the gauge are the program's own.
#pragma once

#include <deque>
#include <vector>

#include "grid/setuppag.h"
#include "grid/viewit.h"
#include "menus/colors.h"
#include "menus/domenu.h"
#include "menus/help.h"
#include "menus/oneline.h"
#include "mouse/mousestu.h"
#include "platform/stand_in.h"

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

// The stand-ins, set for the whole test program before any test runs.
inline const bool spies_stand_in = [] {
    set_stand_in<&Do_menu>([](int menu) {
        spy::menus_shown.push_back(menu);
        return spy::next(spy::menu_answers);
    });
    set_stand_in<&Error_message>([](int number, int) { spy::messages.push_back(number); });
    set_stand_in<&Get_number>([](int prompt) {
        spy::prompts.push_back(prompt);
        return spy::next(spy::numbers);
    });
    set_stand_in<&Info_choice>([](int which_way, int first, float second) {
        spy::info_calls.push_back({which_way, first, second});
        return spy::next(spy::info_answers);
    });
    set_stand_in<&View_grid>([](int for_what, int what, int new_size) {
        spy::views.push_back({for_what, what, new_size});
        return 2;
    });
    set_stand_in<&Colors>([](int which_type) { spy::colour_dialogs.push_back(which_type); });
    set_stand_in<&Set_up_pages>([](int which_setup) { spy::page_setups.push_back(which_setup); });
    set_stand_in<&set_mouse>([](int n) { spy::mouse_calls.push_back(n); });
    return true;
}();
