// The one orderly way out of a running program.
#include "shell/quitpgm.h"

#include "files/recover.h"
#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"

void quit_pgm() {
    // Work not yet saved goes to the recovery file first.
    Recover_before_exit();
    Undo_cursor_here();
    if (graphics_started()) {
        cleardevice();
        closegraph();
    }
    platform_exit(0);
}
