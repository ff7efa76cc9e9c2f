// The screen frame.
#include "grid/setuppag.h"

void Set_up_pages(int WHICH_SETUP) { (void)WHICH_SETUP; }
