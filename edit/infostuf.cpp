// The information menu and the gauge calculation.
#include "edit/infostuf.h"

void Information_menu() {}
void Calculate_Gauge() {}
void step_sizes_for_gauge(float, float, int* V, int* H) {
    *V = 1;
    *H = 1;
}
