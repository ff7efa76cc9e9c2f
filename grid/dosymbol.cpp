// The symbol pass of the grid view.
#include "grid/dosymbol.h"

void Do_symbols() {}
