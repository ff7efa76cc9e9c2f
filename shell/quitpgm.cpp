// The one orderly way out of a running program.
#include "shell/quitpgm.h"

#include "mouse/mousestu.h"
#include "platform/graphics.h"
#include "platform/pcbios.h"

void quit_pgm() {
    Undo_cursor_here();
    if (graphics_started()) {
        cleardevice();
        closegraph();
    }
    platform_exit(0);
}
