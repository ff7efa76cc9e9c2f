// The program's entry point.
#include "shell/gifcht.h"

int main(int argc, char** argv) {
    gifcht_main(argc, argv);
}
