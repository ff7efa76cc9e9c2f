// The program's entry point.
#include <csignal>

#include "shell/gifcht.h"

int main(int argc, char** argv) {
    // Past a file size limit a save fails as on a full disk, the old file kept, rather
    // than the program being killed with the chart unsaved.
    std::signal(SIGXFSZ, SIG_IGN);
    gifcht_main(argc, argv);
}
