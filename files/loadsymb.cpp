// The open command.
#include "files/loadsymb.h"

int Load_symbols(int) {
    return 0;
}
int load_chart_file(const char*, int) {
    return 0;
}
