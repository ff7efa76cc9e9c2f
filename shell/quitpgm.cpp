// The one orderly way out of a running program.
#include "shell/quitpgm.h"

#include "files/recover.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"

namespace {

[[noreturn]] void leave(bool on_screen) {
    // Work not yet saved goes to the recovery file first.
    Recover_before_exit(on_screen);
    Undo_cursor_here();
    if (graphics_started()) {
        cleardevice();
        closegraph();
    }
    platform_exit(0);
}

} // namespace

void quit_pgm() {
    leave(true);
}

void quit_pgm_unattended() {
    leave(false);
}
